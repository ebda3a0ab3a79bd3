/*
 * Writes shape-file text to a stream it borrows, with fixed formatting. The constructor saves the
 * stream's exception mask, flags, precision, width, fill and locale, then sets the defaults; the
 * destructor puts them back. The write methods never check the stream, and finish() is the point
 * where a failure becomes an error. Every coordinate goes through writeValue, and the vertex
 * writers differ only in where blanks go.
 */
#include "core/geometry/ShapeFileWriter.h"

#include <type_traits>

#include "core/foundation/Exception.h"
#include "core/geometry/GeometryTypes.h"

namespace voxira {

ShapeFileWriter::ShapeFileWriter(std::ostream& os, const std::string& where)
    : os_(os), where_(where), mask_(os.exceptions()), flags_(os.flags()),
      precision_(os.precision()), width_(os.width()), fill_(os.fill()), locale_(os.getloc())
{
    // With no exception mask, a failed write only sets a state bit, so a whole section can be
    // written before finish() checks it once.
    os_.exceptions(std::ios_base::goodbit);
    // Setting the flags replaces all of the caller's flags, so a fixed, scientific or showpos
    // setting cannot change how numbers look.
    os_.flags(std::ios_base::dec | std::ios_base::skipws);
    os_.precision(6);
    // Width applies only to the next item, and a leftover caller width would pad the first value
    // written.
    os_.width(0);
    os_.fill(' ');
    os_.imbue(std::locale::classic());
}

ShapeFileWriter::~ShapeFileWriter()
{
    // The settings go back before the mask because setting the mask on a failed stream can throw,
    // which the try below absorbs.
    os_.imbue(locale_);
    os_.fill(fill_);
    os_.width(width_);
    os_.precision(precision_);
    os_.flags(flags_);
    // The mask is stored before the stream tests it, so a failed stream still gets it back.
    try {
        os_.exceptions(mask_);
    } catch (const std::ios_base::failure&) {
    }
}

void ShapeFileWriter::writeHeader(int value)
{
    os_ << "# " << value << '\n';
}

void ShapeFileWriter::writeBlankLine()
{
    os_ << '\n';
}

void ShapeFileWriter::writeLine(const std::string& text)
{
    os_ << text << '\n';
}

template <class T> void ShapeFileWriter::writeValue(T x)
{
    // Widening float prints the same text that a double holding that value would print.
    if constexpr (std::is_same_v<T, float>)
        os_ << static_cast<double>(x);
    else
        os_ << x;
}

template <class T> void ShapeFileWriter::writeVertex(const Vector<T>& v, int d)
{
    for (int i = 0; i < d; ++i) {
        // A blank goes before every coordinate but the first, so d = 3 gives "1 2 3" and a line
        // end; d = 0 gives an empty line.
        if (i > 0) os_ << ' ';
        writeValue(v[i]);
    }
    os_ << '\n';
}

template <class T> void ShapeFileWriter::writeTerminatedVertex(const Vector<T>& v, int d)
{
    for (int i = 0; i < d; ++i) {
        // Here every coordinate is followed by a blank, so d = 3 gives "1 2 3 " and a line end.
        writeValue(v[i]);
        os_ << ' ';
    }
    os_ << '\n';
}

template <class T>
void ShapeFileWriter::writeLabelledVertex(const std::string& label, const Vector<T>& v, int d)
{
    // With label "v" and d = 2 the line is "v 1 2".
    os_ << label;
    for (int i = 0; i < d; ++i) {
        os_ << ' ';
        writeValue(v[i]);
    }
    os_ << '\n';
}

void ShapeFileWriter::finish()
{
    // Flushing first makes errors from buffered output show in the state tested next.
    os_.flush();
    if (!os_) {
        FileWriteError e;
        e.setWhere(where_);
        throw e;
    }
}

#define VOXIRA_INSTANTIATE_SHAPE_FILE_WRITER(T)                                                    \
    template void ShapeFileWriter::writeVertex<T>(const Vector<T>&, int);                          \
    template void ShapeFileWriter::writeTerminatedVertex<T>(const Vector<T>&, int);                \
    template void ShapeFileWriter::writeLabelledVertex<T>(const std::string&, const Vector<T>&,    \
                                                          int);
// Instantiated for each geometry type; the unsigned int writeVertex below is for triangle lines.
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_SHAPE_FILE_WRITER)
// Triangle lines.
template void ShapeFileWriter::writeVertex<unsigned int>(const Vector<unsigned int>&, int);
#undef VOXIRA_INSTANTIATE_SHAPE_FILE_WRITER

} // namespace voxira
