/*
 * Checks how VoxelMatrix reads and writes its files, in two layouts. The current layout has a
 * 48-byte header: twelve zero marker bytes, a version, a type code, three sizes, a length exponent
 * and three voxel lengths, then the values plane by plane, row by row, column by column. The older
 * layout has three sizes followed by the values, with no calibration. Bytes built with ByteWriter
 * are compared with what write, writeHeaderless and save produce, and are read back through load,
 * loadHeader, load from an open stream and the file constructor. Damaged files must throw a
 * FileError subclass that gives the function, the message and the file name, and must leave the
 * matrix unchanged. save must refuse existing files unless it is told to overwrite, keep the old
 * file when it fails and leave no extra file in the directory.
 */
#include "core/imaging/VoxelMatrix.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "tests/core/imaging/VoxelTestSupport.h"
#include "tests/support/SaveTargets.h"

using namespace voxira;
using namespace voxira::voxeltest;

namespace {

// Each typed test gets its own fresh temporary directory and runs once per type in VoxelTypes.
template <class T> class VoxelFilesTyped : public ::testing::Test {
protected:
    TempDir dir;
};
TYPED_TEST_SUITE(VoxelFilesTyped, VoxelTypes);

class VoxelFiles : public ::testing::Test {
protected:
    TempDir dir;
};

// A value that differs per voxel and stays within every element type.
int pattern(int i, int j, int k)
{
    // The values run from 1 at (0,0,0) up to 14 at (1,2,3), so they fit every element type, char
    // included.
    return 3 * k + 2 * i + j + 1;
}

// The 2 x 3 x 4 pattern volume as hand-written file values, plane by plane, row by row.
template <class T> ByteWriter& patternValues(ByteWriter& w, unsigned char pad = 0)
{
    // The loop order k, i, j matches the file order: planes outermost and columns innermost.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                w.value<T>(static_cast<T>(pattern(i, j, k)), pad);
    return w;
}

template <class T> VoxelMatrix<T> patternVolume()
{
    return makeVolume<T>(2, 3, 4, pattern);
}

// These are the exact where and what texts that the errors must carry; fileErrorWith compares them
// character for character.
const char* const loadWhere = "void VoxelMatrix<T>::load(const string&)";
const char* const loadStreamWhere = "void VoxelMatrix<T>::load(ifstream&)";
const char* const loadHeaderWhere = "void VoxelMatrix<T>::loadHeader(const string&)";
const char* const saveWhere = "void VoxelMatrix<T>::save(...) const";
const char* const typeMismatch = "Type mismatch between template instantiation and file contents";

// Runs f, which must throw a FileError of class E with the texts and the file name.
template <class E, class F>
::testing::AssertionResult fileErrorWith(F&& f, const std::string& where, const std::string& what,
                                         const std::string& fileName)
{
    try {
        f();
    } catch (const E& e) {
        if (e.getWhere() != where || e.getWhat() != what || e.getFileName() != fileName)
            return ::testing::AssertionFailure() << "\"" << e.getWhere() << "\", \"" << e.getWhat()
                                                 << "\", \"" << e.getFileName() << "\"";
        return ::testing::AssertionSuccess();
    } catch (const Exception& e) {
        return ::testing::AssertionFailure()
               << "another exception class: " << e.getWhere() << ": " << e.getWhat();
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}

// Bytes written as hexadecimal digit pairs; spaces are skipped.
Bytes fromHex(const std::string& hex)
{
    Bytes b;
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits += c;
    // Digits are read two at a time, so a trailing odd digit is dropped.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        b.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return b;
}

} // namespace

// --- Hand-written files, both layouts, every type code ---

TYPED_TEST(VoxelFilesTyped, ReadsAHandWrittenCurrentLayoutFile)
{
    using T = TypeParam;
    ByteWriter w;
    // The arguments are version 1, the type's code, sizes 2 x 3 x 4, length exponent -6 and voxel
    // lengths 0.5, 0.25 and 2.
    w.header(1, expectedCode<T>(), 2, 3, 4, -6, 0.5f, 0.25f, 2.0f);
    // Pad bytes of long double values are not zero here: the reader ignores them.
    patternValues<T>(w, 0xAB);
    // The header is 48 bytes, followed by 24 slots of fileWidth bytes each; for float that is 48 +
    // 96 = 144.
    ASSERT_EQ(w.bytes().size(), 48u + 24u * fileWidth<T>());
    const std::string file = this->dir.file("current.vm");
    writeBytes(file, w.bytes());

    VoxelMatrix<T> v;
    v.load(file);
    EXPECT_TRUE(v == patternVolume<T>());
    EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), calibration(-6, 0.5f, 0.25f, 2.0f)));
    // typeCode is the value that the reader compares with the code in the file.
    EXPECT_EQ(VoxelMatrix<T>::typeCode(), expectedCode<T>());
}

TYPED_TEST(VoxelFilesTyped, ReadsAHandWrittenOlderLayoutFileAndKeepsTheCalibration)
{
    using T = TypeParam;
    ByteWriter w;
    w.i32(2).i32(3).i32(4);
    patternValues<T>(w);
    const std::string file = this->dir.file("older.vm");
    writeBytes(file, w.bytes());

    // The older layout has no calibration, so load keeps the one the matrix already held, while
    // the file constructor starts from the default.
    VoxelMatrix<T> v;
    v.setVoxelCalibration(calibration(-3, 7, 8, 9));
    v.load(file);
    EXPECT_TRUE(v == patternVolume<T>());
    EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), calibration(-3, 7, 8, 9)));

    const VoxelMatrix<T> constructed(file);
    EXPECT_TRUE(constructed == patternVolume<T>());
    EXPECT_TRUE(sameCalibration(constructed.getVoxelCalibration(), VoxelCalibration()));
}

TYPED_TEST(VoxelFilesTyped, WritesTheCurrentLayoutByteForByte)
{
    using T = TypeParam;
    VoxelMatrix<T> v = patternVolume<T>();
    v.setVoxelCalibration(calibration(-6, 0.5f, 0.25f, 2.0f));
    std::ostringstream out;
    v.write(out);
    const std::string s = out.str();

    ByteWriter expected;
    expected.header(1, expectedCode<T>(), 2, 3, 4, -6, 0.5f, 0.25f, 2.0f);
    patternValues<T>(expected); // long double pad bytes written as zeros
    EXPECT_EQ(Bytes(s.begin(), s.end()), expected.bytes());
}

TYPED_TEST(VoxelFilesTyped, WritesTheOlderLayoutByteForByte)
{
    using T = TypeParam;
    VoxelMatrix<T> v = patternVolume<T>();
    v.setVoxelCalibration(calibration(-6, 0.5f, 0.25f, 2.0f));
    std::ostringstream out;
    // Only the sizes and values are written; the calibration set above does not appear.
    v.writeHeaderless(out);
    const std::string s = out.str();

    ByteWriter expected;
    expected.i32(2).i32(3).i32(4);
    patternValues<T>(expected);
    EXPECT_EQ(Bytes(s.begin(), s.end()), expected.bytes());
}

TYPED_TEST(VoxelFilesTyped, SaveAndLoadRestoreSizesValuesAndCalibration)
{
    using T = TypeParam;
    VoxelMatrix<T> v =
        makeVolume<T>(3, 2, 5, [](int i, int j, int k) { return 7 * k - 3 * i + j; });
    // Extreme values such as max, the smallest denormal, -infinity and 1/3 must come back exactly
    // after saving and loading.
    if constexpr (std::is_floating_point_v<T>) {
        v(0, 0, 0) = std::numeric_limits<T>::max();
        v(1, 1, 1) = std::numeric_limits<T>::denorm_min();
        v(2, 0, 2) = -std::numeric_limits<T>::infinity();
        v(0, 1, 3) = T(1) / T(3);
    } else {
        v(0, 0, 0) = std::numeric_limits<T>::max();
        v(1, 1, 1) = std::numeric_limits<T>::min();
    }
    v.setVoxelCalibration(calibration(-9, 0.125f, 3.5f, 1e-3f));
    const std::string file = this->dir.file("round.vm");
    v.save(file, false);
    // 3 x 2 x 5 = 30 slots after the 48-byte header.
    EXPECT_EQ(std::filesystem::file_size(file), 48u + 30u * fileWidth<T>());

    const VoxelMatrix<T> back(file);
    EXPECT_TRUE(back == v);
    EXPECT_TRUE(sameCalibration(back.getVoxelCalibration(), v.getVoxelCalibration()));
}

TYPED_TEST(VoxelFilesTyped, VolumesOfManyBlocksKeepEveryByte)
{
    // Some 300 KB of values, more than one block of the reader and writer (256 KB), in rows
    // that blocks end inside of; every bit pattern, NaNs included, must come through.
    using T = TypeParam;
    // The plane count pushes the values past 300000 bytes. For float, one plane is 13*211*4 =
    // 10972 bytes, 300000/10972 = 27, so 28 planes give 307216 bytes.
    constexpr int rows = 13, cols = 211, planes = 1 + 300000 / (rows * cols * fileWidth<T>());
    // Only these bytes of a value are significant: 10 for long double, sizeof(T) otherwise.
    constexpr std::size_t width = std::is_same_v<T, long double> ? 10 : sizeof(T);
    std::mt19937 engine(97);
    VoxelMatrix<T> v(rows, cols, planes);
    v.setVoxelCalibration(calibration(-6, 0.5f, 0.25f, 2.0f));
    Bytes expected = ByteWriter()
                         .header(1, expectedCode<T>(), rows, cols, planes, -6, 0.5f, 0.25f, 2.0f)
                         .bytes();
    for (int k = 0; k < planes; ++k)
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                unsigned char b[16] = {};
                // Random words fill the value in 4-byte steps, so for long double bytes 0 to 11
                // get set, still inside the 16-byte buffer.
                for (std::size_t n = 0; n < width; n += 4) {
                    const std::uint32_t r = engine();
                    std::memcpy(b + n, &r, 4);
                }
                // Bytes beyond the value's width are zeroed, so the stored object holds no stray
                // bits and the expected pad bytes are zero.
                std::memset(b + width, 0, sizeof b - width);
                // The bits are copied in raw rather than assigned, so NaN payloads and any other
                // bit pattern reach the matrix unchanged.
                std::memcpy(&v(i, j, k), b, width);
                expected.insert(expected.end(), b, b + fileWidth<T>()); // pad bytes 0
            }

    std::ostringstream out;
    v.write(out);
    const std::string written = out.str();
    ASSERT_EQ(Bytes(written.begin(), written.end()), expected);

    const std::string file = this->dir.file("blocks.vm");
    v.save(file, true);
    ASSERT_EQ(readBytes(file), expected);

    // Loading the file and writing it again must give the same bytes, so the reader keeps every
    // bit across block boundaries.
    VoxelMatrix<T> back;
    back.load(file);
    std::ostringstream again;
    back.write(again);
    const std::string rewritten = again.str();
    EXPECT_EQ(Bytes(rewritten.begin(), rewritten.end()), expected);

    std::ifstream in(file, std::ios::binary);
    // Skips the 12 zero marker bytes, since load from a stream starts at the version word.
    in.seekg(12);
    VoxelMatrix<T> streamed;
    streamed.load(in);
    std::ostringstream third;
    streamed.write(third);
    const std::string fromStream = third.str();
    EXPECT_EQ(Bytes(fromStream.begin(), fromStream.end()), expected);
}

TEST_F(VoxelFiles, FixedBytesOfSmallFiles)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Markers, version 1, code 5, 1 x 2 x 1, exponent -6, voxel 0.5 x 0.25 x 2, values 1 and
    // -2.5.
    const Bytes floats = fromHex("00000000 00000000 00000000 01000000 05000000 01000000 02000000"
                                 "01000000 faffffff 0000003f 0000803e 00000040 0000803f 000020c0");
    // Code 7, 1 x 1 x 1, exponent 0, voxel 1 x 1 x 1, value 1 in 10 bytes and 2 pad bytes.
    const Bytes longDoubles =
        fromHex("00000000 00000000 00000000 01000000 07000000 01000000 01000000 01000000"
                "00000000 0000803f 0000803f 0000803f 00000000 00000080 ff3f 0000");

    VoxelMatrix<float> f(1, 2, 1);
    f(0, 0, 0) = 1.0f;
    f(0, 1, 0) = -2.5f;
    f.setVoxelCalibration(calibration(-6, 0.5f, 0.25f, 2.0f));
    const std::string floatFile = dir.file("f.vm");
    // save must produce these exact bytes, and the same bytes written back by hand must read as a
    // matrix equal to f.
    f.save(floatFile, true);
    EXPECT_EQ(readBytes(floatFile), floats);
    writeBytes(floatFile, floats);
    EXPECT_TRUE(VoxelMatrix<float>(floatFile) == f);

    VoxelMatrix<long double> l(1, 1, 1);
    l(0, 0, 0) = 1.0L;
    const std::string longFile = dir.file("l.vm");
    // The slot holds the 10 bytes of 1.0L followed by two zero pad bytes.
    l.save(longFile, true);
    EXPECT_EQ(readBytes(longFile), longDoubles);
    writeBytes(longFile, longDoubles);
    EXPECT_TRUE(VoxelMatrix<long double>(longFile) == l);
}

TEST_F(VoxelFiles, FloatFileOfTwoByThreeByFourHas144Bytes)
{
    VoxelMatrix<float> v =
        makeVolume<float>(2, 3, 4, [](int i, int j, int k) { return i + j + k; });
    v(1, 2, 3) = 123.5f;
    v.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2.0f));
    const std::string file = dir.file("a.vm");
    v.save(file, true);
    const Bytes b = readBytes(file);
    // 48 + 24*4 = 144. The last voxel, (1,2,3), is value 23, at 48 + 23*4 = 140.
    ASSERT_EQ(b.size(), 144u);
    // Offsets: 16 for the type code, 20, 24 and 28 for rows, columns and planes, 32 for the
    // exponent, and 36 to 44 for the voxel lengths.
    EXPECT_EQ(wordAt(b, 16), 5);
    EXPECT_EQ(wordAt(b, 20), 2);
    EXPECT_EQ(wordAt(b, 24), 3);
    EXPECT_EQ(wordAt(b, 28), 4);
    EXPECT_EQ(wordAt(b, 32), -6);
    EXPECT_EQ(floatAt(b, 36), 0.5f);
    EXPECT_EQ(floatAt(b, 40), 0.5f);
    EXPECT_EQ(floatAt(b, 44), 2.0f);
    EXPECT_EQ(floatAt(b, 140), 123.5f);
}

TEST_F(VoxelFiles, LongDoubleOfOneVoxelHas60BytesWithZeroPadding)
{
    VoxelMatrix<long double> v(1, 1, 1);
    v(0, 0, 0) = -1.0L / 3.0L;
    const std::string file = dir.file("ld.vm");
    v.save(file, true);
    const Bytes b = readBytes(file);
    // 48 header bytes plus one 12-byte slot.
    ASSERT_EQ(b.size(), 60u);
    EXPECT_EQ(wordAt(b, 16), 7);
    const long double value = v(0, 0, 0);
    // The first 10 bytes of the slot are the value's own bytes; bytes 58 and 59 are zero padding.
    EXPECT_EQ(std::memcmp(b.data() + 48, &value, 10), 0);
    EXPECT_EQ(b[58], 0);
    EXPECT_EQ(b[59], 0);
}

TEST_F(VoxelFiles, EmptyVolumeWritesOnlyTheHeaderAndReadsBackWithItsCalibration)
{
    VoxelMatrix<float> v;
    std::ostringstream out;
    v.write(out);
    const std::string s = out.str();
    ByteWriter expected;
    // A default matrix has zero sizes, exponent 0 and voxel lengths of 1.
    expected.header(1, 5, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Bytes(s.begin(), s.end()), expected.bytes());

    v.setVoxelCalibration(calibration(-6, 2, 3, 4));
    const std::string file = dir.file("empty.vm");
    v.save(file, true);
    EXPECT_EQ(std::filesystem::file_size(file), 48u);
    // The target starts as 2 x 2 x 2, to show that loading an empty file replaces its sizes and
    // takes the file's calibration.
    VoxelMatrix<float> back = positionVolume<float>(2, 2, 2);
    back.load(file);
    EXPECT_EQ(back.getRows(), 0);
    EXPECT_EQ(back.getCols(), 0);
    EXPECT_EQ(back.getPlanes(), 0);
    EXPECT_TRUE(sameCalibration(back.getVoxelCalibration(), calibration(-6, 2, 3, 4)));
}

TEST_F(VoxelFiles, VolumesWithAZeroSizeWriteOnlyTheHeader)
{
    // Each size is zero in turn. Only the 48-byte header is written, yet the two nonzero sizes
    // survive saving and loading.
    for (const auto& s : {std::array<int, 3>{0, 3, 2}, {2, 0, 2}, {2, 3, 0}}) {
        VoxelMatrix<double> v(s[0], s[1], s[2]);
        std::ostringstream out;
        v.write(out);
        EXPECT_EQ(out.str().size(), 48u);
        const std::string file = dir.file("zero.vm");
        v.save(file, true);
        VoxelMatrix<double> back(file);
        // getSize takes the dimension from 1: 1 is rows, 2 is columns, 3 is planes.
        EXPECT_EQ(back.getSize(1), static_cast<unsigned int>(s[0]));
        EXPECT_EQ(back.getSize(2), static_cast<unsigned int>(s[1]));
        EXPECT_EQ(back.getSize(3), static_cast<unsigned int>(s[2]));
    }
}

TEST_F(VoxelFiles, OlderLayoutOfOnePlaneWithoutValues)
{
    const std::string file = dir.file("001.vm");
    // The sizes 0, 0, 1 are not all zero, so they are not taken for the marker and the file reads
    // as the older layout with no values.
    writeBytes(file, ByteWriter().i32(0).i32(0).i32(1).bytes());
    VoxelMatrix<int> v;
    v.setVoxelCalibration(calibration(-3, 1, 1, 1));
    v.load(file);
    EXPECT_EQ(v.getRows(), 0);
    EXPECT_EQ(v.getCols(), 0);
    EXPECT_EQ(v.getPlanes(), 1);
    EXPECT_EQ(v.getVoxelCalibration().getLengthUnit().getScale(), -3);
}

// Found by fuzzing: a volume without values, but with rows of 2^31 - 1 long doubles, asked
// for a row buffer of 24 GiB to read nothing. It loads and saves without one.
TEST_F(VoxelFiles, LongRowsOfAVolumeWithoutValuesNeedNoBuffer)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int rows, planes;
    };
    const Case cases[] = {
        {"older layout, no planes", ByteWriter().i32(2).i32(INT_MAX).i32(0).bytes(), 2, 0},
        {"current layout, no rows", ByteWriter().header(1, 7, 0, INT_MAX, 2, 0, 1, 1, 1).bytes(), 0,
         2},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file("long-rows.vm");
        writeBytes(file, c.bytes);
        // No values are read here, so loading succeeds with INT_MAX columns.
        VoxelMatrix<long double> v(file);
        EXPECT_EQ(v.getRows(), c.rows) << c.name;
        EXPECT_EQ(v.getCols(), INT_MAX) << c.name;
        EXPECT_EQ(v.getPlanes(), c.planes) << c.name;
        // Saving writes the current layout, so the older-layout case also comes back as a 48-byte
        // header with its sizes.
        v.save(file, true);
        EXPECT_EQ(std::filesystem::file_size(file), 48u) << c.name;
    }
}

TEST_F(VoxelFiles, VersionWordIsNotExamined)
{
    ByteWriter w;
    // Version 7 with float code 5 still reads two values.
    w.header(7, 5, 1, 2, 1, 0, 1, 1, 1).value(1.5f).value(-2.5f);
    const std::string file = dir.file("v7.vm");
    writeBytes(file, w.bytes());
    const VoxelMatrix<float> v(file);
    EXPECT_EQ(v(0, 0, 0), 1.5f);
    EXPECT_EQ(v(0, 1, 0), -2.5f);
}

TEST_F(VoxelFiles, UnusualCalibrationsAreTakenUnchanged)
{
    ByteWriter w;
    // Code 2 is read here into an int matrix; the exponent -30 and the voxel lengths 0, -1 and 5
    // are kept as given.
    w.header(1, 2, 1, 1, 1, -30, 0.0f, -1.0f, 5.0f).value(9);
    const std::string file = dir.file("cal.vm");
    writeBytes(file, w.bytes());
    const VoxelMatrix<int> v(file);
    EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), calibration(-30, 0.0f, -1.0f, 5.0f)));
}

TEST_F(VoxelFiles, TypeMismatchKeepsTheMatrix)
{
    VoxelMatrix<double> d = positionVolume<double>(1, 2, 2);
    const std::string file = dir.file("double.vm");
    d.save(file, true);

    VoxelMatrix<float> f = positionVolume<float>(2, 2, 2);
    f.setVoxelCalibration(calibration(-6, 1, 2, 3));
    // The type check comes after the header is read, yet f keeps its sizes, its values and its
    // calibration.
    EXPECT_TRUE(throwsWith<TypeError>([&] { f.load(file); }, loadStreamWhere, typeMismatch));
    EXPECT_EQ(f.getRows(), 2);
    EXPECT_EQ(f(1, 1, 1), 111.0f);
    EXPECT_TRUE(sameCalibration(f.getVoxelCalibration(), calibration(-6, 1, 2, 3)));
}

TEST_F(VoxelFiles, SmallIntegerTypesShareCodeZero)
{
    // unsigned short values 0x0201, 0x0403, 0x0605 read as char take one byte each.
    VoxelMatrix<unsigned short> u(1, 3, 1);
    u(0, 0, 0) = 0x0201;
    u(0, 1, 0) = 0x0403;
    u(0, 2, 0) = 0x0605;
    const std::string file = dir.file("ushort.vm");
    u.save(file, true);
    // Code 0 matches char, so the type check passes and each value takes one byte. The first three
    // file bytes are the low and high bytes of 0x0201 and the low byte of 0x0403, which gives 1, 2
    // and 3.
    const VoxelMatrix<char> c(file);
    ASSERT_EQ(c.getCols(), 3);
    EXPECT_EQ(c(0, 0, 0), 1);
    EXPECT_EQ(c(0, 1, 0), 2);
    EXPECT_EQ(c(0, 2, 0), 3);
}

TEST_F(VoxelFiles, HeaderlessZeroSizesReadAsTheMarkerOfTheCurrentLayout)
{
    std::ostringstream out;
    VoxelMatrix<int>().writeHeaderless(out);
    // Zero sizes without a header are twelve zero bytes, the same as the marker. Reading them
    // therefore looks for a current-layout header and finds none.
    EXPECT_EQ(out.str(), std::string(12, '\0'));
    const std::string file = dir.file("zeros.vm");
    writeBytes(file, Bytes(12, 0));
    VoxelMatrix<int> v;
    EXPECT_TRUE(fileErrorWith<FileFormatError>([&] { v.load(file); }, loadStreamWhere,
                                               "Truncated voxel matrix header", file));
}

TEST_F(VoxelFiles, LoadFromAnOpenStream)
{
    VoxelMatrix<unsigned int> v = positionVolume<unsigned int>(2, 2, 3);
    v.setVoxelCalibration(calibration(-6, 1, 2, 3));
    const std::string file = dir.file("stream.vm");
    v.save(file, true);
    std::ifstream in(file, std::ios::binary);
    in.seekg(12);
    VoxelMatrix<unsigned int> back;
    back.load(in);
    EXPECT_TRUE(back == v);
    EXPECT_TRUE(sameCalibration(back.getVoxelCalibration(), v.getVoxelCalibration()));
}

// --- loadHeader ---

TEST_F(VoxelFiles, LoadHeaderTakesSizesAndCalibrationOnly)
{
    VoxelMatrix<float> big(10, 20, 30);
    // Every voxel gets a value before the volume is saved.
    big.setZeros();
    big.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2.0f));
    const std::string file = dir.file("big.vm");
    big.save(file, true);

    VoxelMatrix<float> h;
    h.loadHeader(file);
    EXPECT_EQ(h.getRows(), 10);
    EXPECT_EQ(h.getCols(), 20);
    EXPECT_EQ(h.getPlanes(), 30);
    const Vector<int> size = h.getSize();
    EXPECT_EQ(size[0], 10);
    EXPECT_EQ(size[1], 20);
    EXPECT_EQ(size[2], 30);
    EXPECT_TRUE(sameCalibration(h.getVoxelCalibration(), calibration(-6, 0.5f, 0.5f, 2.0f)));

    // A copy keeps the sizes; assigning or loading a volume of the same sizes gives it planes.
    const VoxelMatrix<float> copy(h);
    EXPECT_EQ(copy.getPlanes(), 30);
    // Assigning, or loading a file of the same sizes, fills the planes that loadHeader left
    // without values.
    h = big;
    EXPECT_TRUE(h == big);
    VoxelMatrix<float> again;
    again.loadHeader(file);
    again.load(file);
    EXPECT_TRUE(again == big);
}

TEST_F(VoxelFiles, LoadHeaderReplacesPlanesItHeld)
{
    const std::string file = dir.file("h.vm");
    positionVolume<int>(1, 2, 3).save(file, true);
    VoxelMatrix<int> v = positionVolume<int>(4, 4, 4);
    v.loadHeader(file);
    EXPECT_EQ(v.getRows(), 1);
    EXPECT_EQ(v.getCols(), 2);
    EXPECT_EQ(v.getPlanes(), 3);
    // After loadHeader, setSize with the same sizes gives planes that can be filled.
    v.setSize(1, 2, 3);
    v.fill(6);
    EXPECT_EQ(v(0, 1, 2), 6);
}

TEST_F(VoxelFiles, LoadHeaderOfTheOlderLayout)
{
    ByteWriter w;
    // Older layout: sizes 2 x 1 x 1 followed by two double values.
    w.i32(2).i32(1).i32(1).value(1.0).value(2.0);
    const std::string file = dir.file("old.vm");
    writeBytes(file, w.bytes());
    VoxelMatrix<double> v;
    v.setVoxelCalibration(calibration(-6, 1, 2, 3));
    v.loadHeader(file);
    EXPECT_EQ(v.getRows(), 2);
    EXPECT_EQ(v.getCols(), 1);
    EXPECT_EQ(v.getPlanes(), 1);
    EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), calibration(-6, 1, 2, 3)));
}

TEST_F(VoxelFiles, LoadHeaderTypeMismatchTakesSizesButNotTheCalibration)
{
    const std::string file = dir.file("int.vm");
    VoxelMatrix<int> i = positionVolume<int>(2, 3, 4);
    i.setVoxelCalibration(calibration(-6, 1, 2, 3));
    i.save(file, true);
    VoxelMatrix<float> f;
    // The sizes are set before the type check fails, but the file's calibration is not taken and
    // the default remains.
    EXPECT_TRUE(throwsWith<TypeError>([&] { f.loadHeader(file); }, loadHeaderWhere, typeMismatch));
    EXPECT_EQ(f.getRows(), 2);
    EXPECT_EQ(f.getCols(), 3);
    EXPECT_EQ(f.getPlanes(), 4);
    EXPECT_TRUE(sameCalibration(f.getVoxelCalibration(), VoxelCalibration()));
}

// --- Files that cannot be read ---

TEST_F(VoxelFiles, MissingFiles)
{
    const std::string file = dir.file("missing.vm");
    VoxelMatrix<float> v = positionVolume<float>(1, 1, 1);
    // load and loadHeader each report their own where. A directory as the path fails the same way,
    // and the matrix keeps its value.
    EXPECT_TRUE(fileErrorWith<FileReadError>([&] { v.load(file); }, loadWhere,
                                             "Cannot open file for reading", file));
    EXPECT_TRUE(fileErrorWith<FileReadError>([&] { v.loadHeader(file); }, loadHeaderWhere,
                                             "Cannot open file for reading", file));
    EXPECT_TRUE(fileErrorWith<FileReadError>([&] { v.load(dir.path()); }, loadWhere,
                                             "Cannot open file for reading", dir.path()));
    EXPECT_EQ(v(0, 0, 0), 0.0f);
}

TEST_F(VoxelFiles, ConstructorPassesErrorsOnAsPlainExceptions)
{
    const std::string file = dir.file("missing.vm");
    bool sawFileReadError = false;
    try {
        // The constructor throws a plain Exception with one trace entry naming itself, not a
        // FileReadError, so the inner catch must not fire.
        try {
            VoxelMatrix<float> v(file);
        } catch (const FileReadError&) {
            sawFileReadError = true;
        }
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
        EXPECT_EQ(e.getWhere(), loadWhere);
        EXPECT_EQ(e.getTraceCount(), 1);
        EXPECT_NE(e.getTrace().find("VoxelMatrix<T>::VoxelMatrix(const string&)"),
                  std::string::npos);
    }
    EXPECT_FALSE(sawFileReadError);

    const std::string truncated = dir.file("short.vm");
    // A 2 x 2 x 2 float volume needs 32 bytes of values, and only 4 are present.
    writeBytes(truncated, ByteWriter().header(1, 5, 2, 2, 2, 0, 1, 1, 1).value(1.0f).bytes());
    try {
        VoxelMatrix<float> v(truncated);
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getWhat(), "Truncated voxel matrix file");
        EXPECT_EQ(e.getWhere(), loadStreamWhere);
    }
}

TEST_F(VoxelFiles, MalformedHeadersAreRefusedBeforeAnythingChanges)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* where; // of load
        const char* what;
    };
    // Errors found before the marker is recognised, and any error in the older layout, report
    // load(const string&). Errors after the marker report load(ifstream&). INT_MAX cubed with no
    // values counts as truncated, while INT_MAX x 0 x INT_MAX counts as an invalid size.
    const Case cases[] = {
        {"empty", {}, loadWhere, "Truncated voxel matrix header"},
        {"marker cut", Bytes{0, 0, 0, 0, 0, 0}, loadWhere, "Truncated voxel matrix header"},
        {"header cut", ByteWriter().i32(0).i32(0).i32(0).i32(1).i32(5).i32(1).bytes(),
         loadStreamWhere, "Truncated voxel matrix header"},
        {"values cut", ByteWriter().header(1, 5, 2, 3, 4, 0, 1, 1, 1).value(1.0f).bytes(),
         loadStreamWhere, "Truncated voxel matrix file"},
        {"one value short",
         patternValues<float>(ByteWriter().header(1, 5, 2, 3, 4, 0, 1, 1, 1)).bytes(),
         loadStreamWhere, nullptr}, // patched below
        {"negative rows", ByteWriter().header(1, 5, -1, 3, 4, 0, 1, 1, 1).bytes(), loadStreamWhere,
         "Invalid voxel matrix size"},
        {"negative planes", ByteWriter().header(1, 5, 1, 1, -4, 0, 1, 1, 1).bytes(),
         loadStreamWhere, "Invalid voxel matrix size"},
        {"huge sizes", ByteWriter().header(1, 5, INT_MAX, INT_MAX, INT_MAX, 0, 1, 1, 1).bytes(),
         loadStreamWhere, "Truncated voxel matrix file"},
        {"huge empty", ByteWriter().header(1, 5, INT_MAX, 0, INT_MAX, 0, 1, 1, 1).bytes(),
         loadStreamWhere, "Invalid voxel matrix size"},
        {"older cut", ByteWriter().i32(2).i32(2).i32(2).value(1.0f).bytes(), loadWhere,
         "Truncated voxel matrix file"},
        {"older negative", ByteWriter().i32(-2).i32(2).i32(2).bytes(), loadWhere,
         "Invalid voxel matrix size"},
        {"older huge", ByteWriter().i32(1 << 30).i32(1 << 30).i32(1 << 30).bytes(), loadWhere,
         "Truncated voxel matrix file"},
    };
    // The case is taken by value so that the null what can be replaced below.
    for (Case c : cases) {
        Bytes bytes = c.bytes;
        if (!c.what) { // the full pattern file without its last value
            // Dropping the last byte leaves the final value one byte short.
            bytes.resize(bytes.size() - 1);
            c.what = "Truncated voxel matrix file";
        }
        const std::string file = dir.file("bad.vm");
        writeBytes(file, bytes);

        VoxelMatrix<float> v = positionVolume<float>(2, 2, 2);
        v.setVoxelCalibration(calibration(-6, 1, 2, 3));
        EXPECT_TRUE(fileErrorWith<FileFormatError>([&] { v.load(file); }, c.where, c.what, file))
            << c.name;
        // After every failure v keeps its sizes, values and calibration.
        EXPECT_TRUE(v == positionVolume<float>(2, 2, 2)) << c.name;
        EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), calibration(-6, 1, 2, 3))) << c.name;

        VoxelMatrix<float> h = positionVolume<float>(2, 2, 2);
        // loadHeader must give the same message as load, even for the cases of missing values, so
        // it also finds files too short for their sizes.
        EXPECT_TRUE(fileErrorWith<FileFormatError>([&] { h.loadHeader(file); }, loadHeaderWhere,
                                                   c.what, file))
            << c.name;
        EXPECT_TRUE(h == positionVolume<float>(2, 2, 2)) << c.name;
    }
}

TEST_F(VoxelFiles, TrailingBytesAfterTheValuesAreIgnored)
{
    ByteWriter w;
    // Code 6 double, 1 x 1 x 2, with four extra bytes after the values that the reader skips.
    w.header(1, 6, 1, 1, 2, 0, 1, 1, 1).value(1.0).value(2.0).i32(12345);
    const std::string file = dir.file("long.vm");
    writeBytes(file, w.bytes());
    const VoxelMatrix<double> v(file);
    EXPECT_EQ(v(0, 0, 0), 1.0);
    EXPECT_EQ(v(0, 0, 1), 2.0);
}

// --- save ---

TEST_F(VoxelFiles, SaveRefusesAnExistingFileUnlessOverwriting)
{
    const std::string file = dir.file("exists.vm");
    writeBytes(file, Bytes(500, 7));
    const VoxelMatrix<float> v = positionVolume<float>(1, 2, 3);
    // Without overwrite an existing file is refused and its 500 bytes stay as they were.
    EXPECT_TRUE(fileErrorWith<FileWriteError>([&] { v.save(file, false); }, saveWhere,
                                              "File already exists", file));
    EXPECT_EQ(readBytes(file), Bytes(500, 7));

    v.save(file, true);
    // 48 + 6*4 = 72 bytes; the listing shows that no temporary file is left beside it.
    EXPECT_EQ(std::filesystem::file_size(file), 48u + 6u * 4u);
    EXPECT_TRUE(VoxelMatrix<float>(file) == v);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"exists.vm"});
}

TEST_F(VoxelFiles, ExistenceIsTestedOnTheFileSystem)
{
    // Opening a FIFO for reading would wait for a writer; it exists all the same.
    const std::string fifo = dir.file("fifo.vm");
    // save without overwrite must see that the FIFO exists without opening it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const VoxelMatrix<float> v(1, 1, 1);
    EXPECT_TRUE(fileErrorWith<FileWriteError>([&] { v.save(fifo, false); }, saveWhere,
                                              "File already exists", fifo));
}

TEST_F(VoxelFiles, SaveReportsFilesThatCannotBeOpened)
{
    const VoxelMatrix<float> v = positionVolume<float>(1, 1, 1);
    const std::string missing = dir.file("no/such/dir.vm");
    // A path in missing directories fails with the system's error text, with or without overwrite.
    for (bool overwrite : {false, true})
        EXPECT_TRUE(fileErrorWith<FileWriteError>(
            [&] { v.save(missing, overwrite); }, saveWhere,
            "Cannot open file for writing: No such file or directory", missing));
    const std::string sub = dir.file("sub");
    std::filesystem::create_directory(sub);
    // A directory can't be opened for writing. Without overwrite it is refused first because it
    // exists, and it is left in place.
    EXPECT_TRUE(fileErrorWith<FileWriteError>([&] { v.save(sub, true); }, saveWhere,
                                              "Cannot open file for writing: Is a directory", sub));
    EXPECT_TRUE(fileErrorWith<FileWriteError>([&] { v.save(sub, false); }, saveWhere,
                                              "File already exists", sub));
    EXPECT_TRUE(std::filesystem::is_directory(sub));
    // An empty path fails like a missing file.
    EXPECT_TRUE(fileErrorWith<FileWriteError>([&] { v.save("", true); }, saveWhere,
                                              "Cannot open file for writing: No such file or "
                                              "directory",
                                              ""));
}

TEST_F(VoxelFiles, AReplacedFileKeepsItsPermissions)
{
    const std::string file = dir.file("mode.vm");
    writeBytes(file, Bytes(10, 1));
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // Replacing the file keeps its 0640 mode.
    positionVolume<float>(1, 2, 2).save(file, true);
    EXPECT_EQ(std::filesystem::file_size(file), 48u + 4u * 4u);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(VoxelFiles, AFileThatMayNotBeWrittenIsNotReplaced)
{
    const std::string file = dir.file("readonly.vm");
    writeBytes(file, Bytes(10, 1));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const auto refused = [&] {
        return fileErrorWith<FileWriteError>(
            [&] { positionVolume<float>(1, 1, 1).save(file, true); }, saveWhere,
            "Cannot open file for writing: Permission denied", file);
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(refused());
    } else {
        // Permissions do not bind the superuser: try as an unprivileged user, in a directory
        // that this user may write to.
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child exits with 0 only if both identity changes succeed and the save is refused.
        if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && refused() ? 0 : 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(readBytes(file), Bytes(10, 1));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"readonly.vm"});
}

TEST_F(VoxelFiles, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    const std::string file = dir.file("full.vm");
    writeBytes(file, Bytes(100, 9));
    // 20^3 doubles = 64000 bytes, plus the 48-byte header.
    const VoxelMatrix<double> v = positionVolume<double>(20, 20, 20); // 64 048 bytes

    // A file-size limit makes the write fail as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // 4096 bytes is well below the 64048 the save needs.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool refused = fileErrorWith<FileWriteError>([&] { v.save(file, true); }, saveWhere,
                                                       "Cannot write file: File too large", file);
    // The limit and the signal are restored before the checks, so a failing check leaves neither
    // behind for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_TRUE(refused);
    // The old file is intact and no partial file remains beside it.
    EXPECT_EQ(readBytes(file), Bytes(100, 9));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"full.vm"});
}

// Links stay links and their files get the volume; a FIFO is written in place.
TEST_F(VoxelFiles, SavesThroughLinksAndOntoFifos)
{
    VoxelMatrix<double> v = positionVolume<double>(2, 3, 4);
    v.setVoxelCalibration(calibration(-6, 1, 2, 3));
    // The shared SaveTargets helpers run each save scenario through this lambda.
    voxira::testing::expectSavesThroughLinksAndFifos(
        dir.path(), [&](const std::string& file) { v.save(file, true); });
}

TEST_F(VoxelFiles, KilledSavesLeaveNoSiblingAfterTheNextSave)
{
    const VoxelMatrix<double> v = positionVolume<double>(40, 40, 40);
    voxira::testing::expectKilledSavesLeaveNoSibling(
        dir.path(), [&](const std::string& file) { v.save(file, true); });
}

TEST_F(VoxelFiles, AFullDiskIsNamedInTheMessage)
{
    const VoxelMatrix<double> v = positionVolume<double>(16, 16, 16);
    voxira::testing::expectFullDiskNamesTheReason(
        [&](const std::string& file) { v.save(file, true); });
}

TEST_F(VoxelFiles, FailedSavesLeaveEveryFileAndNoSibling)
{
    const VoxelMatrix<double> v = positionVolume<double>(8, 8, 8);
    voxira::testing::expectFailedSavesLeaveEverything(
        dir.path(), [&](const std::string& file) { v.save(file, true); });
}
