#include "core/geometry/ShapeFileReader.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {
const char* const headerMessage = "Cannot read shape header";
const char* const coordinateMessage = "Cannot read vertex coordinates";
const char* const indexMessage = "Cannot read vertex numbers";
const char* const tooLargeMessage = "Shape header counts exceed the file contents";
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

int ShapeFileReader::readDimension()
{
    const int d = readCount();
    if (d > maxDimension) {
        std::string what = formatMessage("Space dimension above %d", maxDimension);
        if (const long long line = currentLine(); line > 0)
            what += formatMessage(" (line %lld)", line);
        fail(what.c_str());
    }
    return d;
}

long long ShapeFileReader::currentLine()
{
    // At the end of the input the position is the input's length.
    const bool atEnd = is_.eof();
    if (atEnd) is_.clear();
    const std::streampos here = is_.tellg();
    if (here == std::streampos(-1)) {
        if (atEnd) is_.setstate(std::ios_base::eofbit);
        return 0;
    }
    is_.seekg(0);
    long long line = 1;
    for (std::streamoff i = 0; is_ && i < here - std::streampos(0); ++i)
        if (is_.get() == '\n') ++line;
    const bool read = static_cast<bool>(is_);
    is_.clear();
    is_.seekg(here);
    const bool back = static_cast<bool>(is_);
    if (atEnd) is_.setstate(std::ios_base::eofbit);
    return read && back ? line : 0;
}

long long ShapeFileReader::bytesFrom(bool fromHere)
{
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
    return static_cast<long long>(end - (fromHere ? here : std::streampos(0)));
}

long long ShapeFileReader::inputSize()
{
    return bytesFrom(false);
}

void ShapeFileReader::requireMemory(long long count, long long bytes)
{
    if (count <= 0) return;
    const long long size = inputSize();
    if (size < 0) return; // read item by item; storage follows the data actually read
    const long long budget = std::max(minimumMemoryBudget, memoryPerInputByte * size);
    // Counts are below 2^31 and costs below 2^9, so nothing here overflows.
    committed_ += count * bytes;
    if (committed_ > budget) fail(tooLargeMessage);
}

long long ShapeFileReader::remaining()
{
    if (is_.eof()) return 0;
    return bytesFrom(true);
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
    if (!fits) fail(tooLargeMessage);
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
