#pragma once

#include <istream>
#include <locale>
#include <string>

namespace voxira {

// Reads the items of a shape-file section: header integers after a one-character marker, and
// coordinates. Every item is checked as it is read; a failure throws FileFormatError with the
// reader's where text, so no value that was not read is ever used. While the reader lives the
// stream reads in the classic locale with default flags and raises no stream exceptions; its
// own settings come back when the reader is destroyed.
class ShapeFileReader {
public:
    ShapeFileReader(std::istream& is, const std::string& where);
    ~ShapeFileReader();
    ShapeFileReader(const ShapeFileReader&) = delete;
    ShapeFileReader& operator=(const ShapeFileReader&) = delete;

    // A marker (any non-blank character) and a decimal integer.
    int readHeader();
    // A header integer that must not be negative.
    int readCount();
    // Refuses n vertices of d coordinates when the rest of a seekable input is too short to
    // hold them (each coordinate takes a character and a separator). Vertices without
    // coordinates are allowed as many as there are characters left; on an input of unknown
    // length they are refused.
    void requireRoom(int n, int d);
    // One coordinate; an int coordinate with a fractional part is refused.
    template <class T> T readValue();
    // A vertex number without a marker: a decimal integer from 0 to count - 1.
    int readIndex(int count);

private:
    template <class U> U readItem(const char* what);
    [[noreturn]] void fail(const char* what) const;
    // Characters left in the input, or -1 when the stream cannot tell.
    long long remaining();

    std::istream& is_;
    std::string where_;
    std::ios_base::iostate mask_;
    std::ios_base::fmtflags flags_;
    std::locale locale_;
};

} // namespace voxira
