#include "core/geometry/ShapeFileReader.h"

#include <cctype>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {
const char* const headerMessage = "Cannot read shape header";
const char* const coordinateMessage = "Cannot read vertex coordinates";
const char* const indexMessage = "Cannot read vertex numbers";
} // namespace

ShapeFileReader::ShapeFileReader(std::istream& is, const std::string& where)
    : is_(is), where_(where), mask_(is.exceptions()), flags_(is.flags()), locale_(is.getloc())
{
    is_.exceptions(std::ios_base::goodbit);
    is_.flags(std::ios_base::dec | std::ios_base::skipws);
    is_.imbue(std::locale::classic());
}

ShapeFileReader::~ShapeFileReader()
{
    is_.imbue(locale_);
    is_.flags(flags_);
    // The mask is stored before the stream tests it, so a failed stream still gets it back.
    try {
        is_.exceptions(mask_);
    } catch (const std::ios_base::failure&) {
    }
}

void ShapeFileReader::fail(const char* what) const
{
    FileFormatError e;
    e.setWhere(where_);
    e.setWhat(what);
    throw e;
}

template <class U> U ShapeFileReader::readItem(const char* what)
{
    U value{};
    if (!(is_ >> value)) fail(what);
    // An item ends at whitespace or at the end of the input: "1.5" is not an int, "2x" no number.
    const int next = is_.peek();
    if (next != std::istream::traits_type::eof() && !std::isspace(next)) fail(what);
    return value;
}

int ShapeFileReader::readHeader()
{
    char marker = 0;
    if (!(is_ >> marker)) fail(headerMessage);
    return readItem<int>(headerMessage);
}

int ShapeFileReader::readCount()
{
    const int count = readHeader();
    if (count < 0) fail("Negative count in shape header");
    return count;
}

long long ShapeFileReader::remaining()
{
    if (is_.eof()) return 0;
    const std::streampos here = is_.tellg();
    if (here == std::streampos(-1)) return -1;
    is_.seekg(0, std::ios_base::end);
    const std::streampos end = is_.tellg();
    is_.clear();
    is_.seekg(here);
    if (!is_ || end == std::streampos(-1)) {
        is_.clear();
        return -1;
    }
    return static_cast<long long>(end - here);
}

void ShapeFileReader::requireRoom(int n, int d)
{
    if (n == 0) return;
    const long long left = remaining();
    const long long values = static_cast<long long>(n) * d;
    bool fits;
    if (values == 0)
        fits = left >= n;
    else if (left < 0)
        fits = true; // read item by item; storage follows the data actually read
    else
        fits = values <= left && 2 * values - 1 <= left;
    if (!fits) fail("Shape header counts exceed the file contents");
}

int ShapeFileReader::readIndex(int count)
{
    // Read wide, so that a negative or huge number is refused instead of wrapping.
    const long long value = readItem<long long>(indexMessage);
    if (value < 0) fail(indexMessage);
    if (value >= count) fail("Vertex number beyond the vertex count");
    return static_cast<int>(value);
}

template <class T> T ShapeFileReader::readValue()
{
    return readItem<T>(coordinateMessage);
}

template double ShapeFileReader::readValue<double>();
template long double ShapeFileReader::readValue<long double>();
template float ShapeFileReader::readValue<float>();
template int ShapeFileReader::readValue<int>();

} // namespace voxira
