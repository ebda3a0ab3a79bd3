#pragma once

#include <locale>
#include <ostream>
#include <string>

#include "core/foundation/Vector.h"

namespace voxira {

// Writes the lines of a shape-file section, or of another text format of shapes, with the
// default settings of a standard stream (general notation, 6 significant digits, classic
// locale), whatever the stream's own settings. The stream raises no exceptions while the writer
// lives; finish() turns a stream failure, also one that happened before the writer started,
// into FileWriteError. The stream's settings and exception mask come back when the writer is
// destroyed, on every path.
class ShapeFileWriter {
public:
    ShapeFileWriter(std::ostream& os, const std::string& where);
    ~ShapeFileWriter();
    ShapeFileWriter(const ShapeFileWriter&) = delete;
    ShapeFileWriter& operator=(const ShapeFileWriter&) = delete;

    // "# ", the value and a line end.
    void writeHeader(int value);
    // An empty line.
    void writeBlankLine();
    // The first d coordinates separated by one blank, then a line end; float is written as
    // double. The vertex has at least d coordinates.
    template <class T> void writeVertex(const Vector<T>& v, int d);
    // The first d coordinates, each followed by one blank, then a line end.
    template <class T> void writeTerminatedVertex(const Vector<T>& v, int d);
    // The label, then the first d coordinates, each after one blank, then a line end.
    template <class T>
    void writeLabelledVertex(const std::string& label, const Vector<T>& v, int d);
    // The text and a line end.
    void writeLine(const std::string& text);
    // Flushes; FileWriteError with the default message when the stream has failed.
    void finish();

private:
    template <class T> void writeValue(T x);

    std::ostream& os_;
    std::string where_;
    std::ios_base::iostate mask_;
    std::ios_base::fmtflags flags_;
    std::streamsize precision_;
    std::streamsize width_;
    char fill_;
    std::locale locale_;
};

} // namespace voxira
