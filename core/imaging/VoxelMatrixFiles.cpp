#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>

#include "core/foundation/Paths.h"
#include "core/foundation/ReplacementWrite.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

static_assert(std::endian::native == std::endian::little,
              "voxel-matrix files hold the in-memory encoding of a little-endian machine");
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double values are stored as the x87 80-bit format");

namespace {

// Bytes of one value in a file; long double takes its 10 bytes plus 2 pad bytes.
template <class T> constexpr int fileWidth()
{
    return std::is_same_v<T, long double> ? 12 : static_cast<int>(sizeof(T));
}
// Whether the in-memory and file encodings differ, so that rows go through a buffer.
template <class T> constexpr bool packed = fileWidth<T>() != static_cast<int>(sizeof(T));
constexpr int longDoubleBytes = 10;

// Values go between a file and the rows in blocks of this many bytes (whole values), each
// with one call on the stream, which passes blocks this large straight to the file.
constexpr std::size_t blockBytes = 1 << 18;

// Rows x cols x planes; the sizes were checked against the file or are those of a volume.
std::size_t valueCount(int rows, int cols, int planes)
{
    if (rows <= 0 || cols <= 0 || planes <= 0) return 0;
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) *
           static_cast<std::size_t>(planes);
}

// The position of the next value in file order: plane by plane, row by row.
struct RowCursor {
    int plane = 0, row = 0, col = 0;

    // Calls f(values, count) for the spans of rows that hold the next n values.
    template <class P, class F> void walk(P* planes, int rows, int cols, std::size_t n, F f)
    {
        while (n > 0) {
            const std::size_t count = std::min(n, static_cast<std::size_t>(cols - col));
            f(planes[plane][row].getData() + col, count);
            n -= count;
            col += static_cast<int>(count);
            if (col == cols) {
                col = 0;
                if (++row == rows) {
                    row = 0;
                    ++plane;
                }
            }
        }
    }
};

// A volume whose sizes leave it without values may still ask for planes and rows; their
// number is bounded, because a header alone cannot justify more.
constexpr long long maxEmptyStructure = 1LL << 20;

std::int32_t word(const unsigned char* p)
{
    std::int32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

float floatWord(const unsigned char* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

void putWord(unsigned char* p, std::int32_t w)
{
    std::memcpy(p, &w, 4);
}

void putFloat(unsigned char* p, float f)
{
    std::memcpy(p, &f, 4);
}

// Bytes from the stream's position to its end; -1 when the stream cannot tell.
long long remainingBytes(std::istream& in)
{
    const std::streampos pos = in.tellg();
    if (pos < 0) return -1;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(pos);
    if (end < 0 || !in) return -1;
    return static_cast<long long>(end - pos);
}

// Fails when the sizes of a header are negative or describe more values than `available`
// bytes hold (width bytes each); all products are checked for overflow.
void checkSizes(int rows, int cols, int planes, int width, long long available,
                const std::string& where, const std::string& fileName)
{
    if (rows < 0 || cols < 0 || planes < 0)
        throwFileError<FileFormatError>(where, fileName, "Invalid voxel matrix size");
    if (available < 0) throwFileError<FileReadError>(where, fileName, "Cannot read file");
    long long count = 0, bytes = 0;
    if (__builtin_mul_overflow(static_cast<long long>(rows), static_cast<long long>(cols),
                               &count) ||
        __builtin_mul_overflow(count, static_cast<long long>(planes), &count) ||
        __builtin_mul_overflow(count, static_cast<long long>(width), &bytes) || bytes > available)
        throwFileError<FileFormatError>(where, fileName, "Truncated voxel matrix file");
    if (count == 0) {
        const long long structure = static_cast<long long>(planes) * (rows + 1LL);
        if (structure > maxEmptyStructure)
            throwFileError<FileFormatError>(where, fileName, "Invalid voxel matrix size");
    }
}

// Reads exactly n bytes; a stream that ends early is a truncated file, any other failure a
// read error.
void readExactly(std::istream& in, unsigned char* p, std::streamsize n, const std::string& where,
                 const std::string& fileName)
{
    if (in.read(reinterpret_cast<char*>(p), n)) return;
    if (in.bad()) throwFileError<FileReadError>(where, fileName, "Cannot read file");
    throwFileError<FileFormatError>(where, fileName, "Truncated voxel matrix header");
}

const char* const loadWhere = "void VoxelMatrix<T>::load(const string&)";
const char* const loadStreamWhere = "void VoxelMatrix<T>::load(ifstream&)";
const char* const loadHeaderWhere = "void VoxelMatrix<T>::loadHeader(const string&)";
const char* const saveWhere = "void VoxelMatrix<T>::save(...) const";
const char* const typeMismatch = "Type mismatch between template instantiation and file contents";

// The nine words after the three markers of the current layout.
struct CurrentHeader {
    int code, rows, cols, planes, exponent;
    float size[3];
};

CurrentHeader readCurrentHeader(std::istream& in, const std::string& where,
                                const std::string& fileName)
{
    unsigned char b[36];
    readExactly(in, b, sizeof b, where, fileName);
    // b[0..3] holds the version, which is not examined.
    return {word(b + 4),  word(b + 8),  word(b + 12),
            word(b + 16), word(b + 20), {floatWord(b + 24), floatWord(b + 28), floatWord(b + 32)}};
}

void setCalibration(VoxelCalibration& calibration, const CurrentHeader& h)
{
    LengthUnit unit;
    unit.setScale(h.exponent);
    Vector<float> size(3);
    for (int i = 0; i < 3; ++i)
        size[i] = h.size[i];
    calibration.setLengthUnit(unit);
    calibration.setVoxelSize(size);
}

// Opens a file for reading; directories and unreadable files are refused, and pipes and
// devices before they are opened (opening a pipe waits for a writer).
void openForReading(std::ifstream& in, const std::string& fileName, const std::string& where)
{
    if (isSpecialFile(fileName))
        throwFileError<FileReadError>(where, fileName, "Not a regular file");
    std::error_code ec;
    if (!std::filesystem::is_directory(fileName, ec)) in.open(fileName, std::ios::binary);
    if (!in.is_open())
        throwFileError<FileReadError>(where, fileName, "Cannot open file for reading");
}

} // namespace

template <class T> int VoxelMatrix<T>::typeCode()
{
    if constexpr (std::is_same_v<T, int>)
        return 2;
    else if constexpr (std::is_same_v<T, unsigned int>)
        return 3;
    else if constexpr (std::is_same_v<T, float>)
        return 5;
    else if constexpr (std::is_same_v<T, double>)
        return 6;
    else if constexpr (std::is_same_v<T, long double>)
        return 7;
    else
        return 0;
}

template <class T> VoxelMatrix<T>::VoxelMatrix(const std::string& fileName)
{
    try {
        load(fileName);
    } catch (const Exception& e) {
        release();
        Exception passed(e);
        passed.addTrace("VoxelMatrix<T>::VoxelMatrix(const string&)");
        throw passed;
    } catch (...) {
        release();
        throw;
    }
}

template <class T>
void VoxelMatrix<T>::readValues(std::istream& in, const std::string& where,
                                const std::string& fileName)
{
    constexpr std::size_t w = fileWidth<T>();
    const std::size_t total = valueCount(rows_, cols_, planes_);
    if (total == 0) return;
    const std::size_t blockValues = std::min(total, blockBytes / w);
    const std::unique_ptr<unsigned char[]> block(new unsigned char[blockValues * w]);
    RowCursor cursor;
    for (std::size_t done = 0; done < total; done += blockValues) {
        const std::size_t n = std::min(blockValues, total - done);
        if (!in.read(reinterpret_cast<char*>(block.get()), static_cast<std::streamsize>(n * w))) {
            // The length was checked, so this is a read error: leave no partial volume.
            release();
            throwFileError<FileReadError>(where, fileName, "Cannot read file");
        }
        const unsigned char* source = block.get();
        cursor.walk(planeArray_, rows_, cols_, n, [&source](T* values, std::size_t count) {
            if constexpr (packed<T>) {
                for (std::size_t j = 0; j < count; ++j)
                    std::memcpy(values + j, source + j * w, longDoubleBytes);
            } else {
                std::memcpy(values, source, count * w);
            }
            source += count * w;
        });
    }
}

template <class T> void VoxelMatrix<T>::load(const std::string& fileName)
{
    std::ifstream in;
    openForReading(in, fileName, loadWhere);
    unsigned char marker[12];
    readExactly(in, marker, sizeof marker, loadWhere, fileName);
    const int a = word(marker), b = word(marker + 4), c = word(marker + 8);

    if (a == 0 && b == 0 && c == 0) {
        const CurrentHeader h = readCurrentHeader(in, loadStreamWhere, fileName);
        if (h.code != typeCode()) throwError<TypeError>(loadStreamWhere, typeMismatch);
        checkSizes(h.rows, h.cols, h.planes, fileWidth<T>(), remainingBytes(in), loadStreamWhere,
                   fileName);
        setSize(h.rows, h.cols, h.planes);
        readValues(in, loadStreamWhere, fileName);
        setCalibration(calibration_, h);
        return;
    }

    // Older layout: the three words are the sizes; no type code, no calibration.
    checkSizes(a, b, c, fileWidth<T>(), remainingBytes(in), loadWhere, fileName);
    setSize(a, b, c);
    readValues(in, loadWhere, fileName);
}

template <class T> void VoxelMatrix<T>::load(std::ifstream& in)
{
    const CurrentHeader h = readCurrentHeader(in, loadStreamWhere, "");
    if (h.code != typeCode()) throwError<TypeError>(loadStreamWhere, typeMismatch);
    checkSizes(h.rows, h.cols, h.planes, fileWidth<T>(), remainingBytes(in), loadStreamWhere, "");
    setSize(h.rows, h.cols, h.planes);
    readValues(in, loadStreamWhere, "");
    setCalibration(calibration_, h);
}

template <class T> void VoxelMatrix<T>::loadHeader(const std::string& fileName)
{
    std::ifstream in;
    openForReading(in, fileName, loadHeaderWhere);
    unsigned char marker[12];
    readExactly(in, marker, sizeof marker, loadHeaderWhere, fileName);
    const int a = word(marker), b = word(marker + 4), c = word(marker + 8);

    if (a != 0 || b != 0 || c != 0) {
        checkSizes(a, b, c, fileWidth<T>(), remainingBytes(in), loadHeaderWhere, fileName);
        release();
        rows_ = a;
        cols_ = b;
        planes_ = c;
        return;
    }

    const CurrentHeader h = readCurrentHeader(in, loadHeaderWhere, fileName);
    const bool sameType = h.code == typeCode();
    // The values of another element type have another width: only the signs can be checked.
    checkSizes(h.rows, h.cols, h.planes, sameType ? fileWidth<T>() : 0, remainingBytes(in),
               loadHeaderWhere, fileName);
    release();
    rows_ = h.rows;
    cols_ = h.cols;
    planes_ = h.planes;
    if (!sameType) throwError<TypeError>(loadHeaderWhere, typeMismatch);
    setCalibration(calibration_, h);
}

template <class T> void VoxelMatrix<T>::writeValues(std::ostream& out) const
{
    constexpr std::size_t w = fileWidth<T>();
    const std::size_t total = valueCount(rows_, cols_, planes_);
    if (total == 0) return;
    const std::size_t blockValues = std::min(total, blockBytes / w);
    // Values never straddle two blocks, so the pad bytes of long double stay 0.
    const std::unique_ptr<unsigned char[]> block(new unsigned char[blockValues * w]());
    RowCursor cursor;
    for (std::size_t done = 0; done < total; done += blockValues) {
        const std::size_t n = std::min(blockValues, total - done);
        unsigned char* target = block.get();
        cursor.walk(planeArray_, rows_, cols_, n, [&target](const T* values, std::size_t count) {
            if constexpr (packed<T>) {
                for (std::size_t j = 0; j < count; ++j)
                    std::memcpy(target + j * w, values + j, longDoubleBytes);
            } else {
                std::memcpy(target, values, count * w);
            }
            target += count * w;
        });
        out.write(reinterpret_cast<const char*>(block.get()), static_cast<std::streamsize>(n * w));
    }
}

template <class T> void VoxelMatrix<T>::write(std::ostream& out) const
{
    unsigned char h[48] = {};
    putWord(h + 12, 1);
    putWord(h + 16, typeCode());
    putWord(h + 20, rows_);
    putWord(h + 24, cols_);
    putWord(h + 28, planes_);
    putWord(h + 32, calibration_.getLengthUnit().getScale());
    const Vector<float>& size = calibration_.getVoxelSize();
    for (int i = 0; i < 3; ++i)
        putFloat(h + 36 + 4 * i, size[i]);
    out.write(reinterpret_cast<const char*>(h), sizeof h);
    writeValues(out);
}

template <class T> void VoxelMatrix<T>::writeHeaderless(std::ostream& out) const
{
    unsigned char h[12];
    putWord(h, rows_);
    putWord(h + 4, cols_);
    putWord(h + 8, planes_);
    out.write(reinterpret_cast<const char*>(h), sizeof h);
    writeValues(out);
}

template <class T> void VoxelMatrix<T>::save(const std::string& fileName, bool overwrite) const
{
    std::error_code ec;
    if (!overwrite && std::filesystem::exists(fileName, ec))
        throwFileError<FileWriteError>(saveWhere, fileName, "File already exists");
    writeReplacing(fileName, saveWhere, [this](std::ostream& out) { write(out); });
}

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX

} // namespace voxira
