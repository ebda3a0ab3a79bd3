#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"
#include "tests/support/TempDir.h"

namespace voxira::voxeltest {

using testing::Bytes;
using testing::readBytes;
using testing::TempDir;
using testing::throwsWith;
using testing::writeBytes;

using VoxelTypes = testing::NumericTypes;

// A one-row matrix of the given values.
template <class T> PixelMatrix<T> pixelRow(std::initializer_list<T> values)
{
    PixelMatrix<T> m(1, static_cast<int>(values.size()));
    int j = 0;
    for (T x : values)
        m(0, j++) = x;
    return m;
}

// A volume whose voxel (i, j, k) is f(i, j, k) converted to T.
template <class T, class F> VoxelMatrix<T> makeVolume(int rows, int cols, int planes, F f)
{
    VoxelMatrix<T> v(rows, cols, planes);
    for (int k = 0; k < planes; ++k)
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                v(i, j, k) = static_cast<T>(f(i, j, k));
    return v;
}

// Voxel (i, j, k) = 100 k + 10 i + j, a value that names its position.
template <class T> VoxelMatrix<T> positionVolume(int rows, int cols, int planes)
{
    return makeVolume<T>(rows, cols, planes,
                         [](int i, int j, int k) { return 100 * k + 10 * i + j; });
}

inline VoxelCalibration calibration(int exponent, float s0, float s1, float s2)
{
    VoxelCalibration c;
    LengthUnit unit;
    unit.setScale(exponent);
    c.setLengthUnit(unit);
    Vector<float> size(3);
    size[0] = s0;
    size[1] = s1;
    size[2] = s2;
    c.setVoxelSize(size);
    return c;
}

inline ::testing::AssertionResult sameCalibration(const VoxelCalibration& a,
                                                  const VoxelCalibration& b)
{
    if (a.getLengthUnit().getScale() != b.getLengthUnit().getScale())
        return ::testing::AssertionFailure() << "exponents " << a.getLengthUnit().getScale()
                                             << " and " << b.getLengthUnit().getScale();
    if (!(a.getVoxelSize() == b.getVoxelSize()))
        return ::testing::AssertionFailure() << "voxel sizes differ";
    return ::testing::AssertionSuccess();
}

// Builds file contents little-endian, independently of the code under test.
class ByteWriter {
public:
    ByteWriter& i32(std::int32_t v) { return raw(&v, 4); }
    ByteWriter& f32(float v) { return raw(&v, 4); }
    // One value at its file width: long double as 10 bytes and the two given pad bytes.
    template <class T> ByteWriter& value(T v, unsigned char pad = 0)
    {
        if constexpr (std::is_same_v<T, long double>) {
            raw(&v, 10);
            bytes_.push_back(pad);
            bytes_.push_back(pad);
            return *this;
        } else {
            return raw(&v, sizeof v);
        }
    }
    // The twelve words of the current layout.
    ByteWriter& header(int version, int code, int rows, int cols, int planes, int exponent,
                       float s0, float s1, float s2)
    {
        return i32(0)
            .i32(0)
            .i32(0)
            .i32(version)
            .i32(code)
            .i32(rows)
            .i32(cols)
            .i32(planes)
            .i32(exponent)
            .f32(s0)
            .f32(s1)
            .f32(s2);
    }
    const Bytes& bytes() const { return bytes_; }

private:
    ByteWriter& raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    Bytes bytes_;
};

inline std::int32_t wordAt(const Bytes& b, std::size_t offset)
{
    std::int32_t w;
    std::memcpy(&w, b.data() + offset, 4);
    return w;
}

inline float floatAt(const Bytes& b, std::size_t offset)
{
    float f;
    std::memcpy(&f, b.data() + offset, 4);
    return f;
}

// The file width of T in the voxel-matrix format.
template <class T> constexpr int fileWidth()
{
    return std::is_same_v<T, long double> ? 12 : static_cast<int>(sizeof(T));
}

// The type code of T in the voxel-matrix format, written out from the format table.
template <class T> constexpr int expectedCode()
{
    if constexpr (std::is_same_v<T, int>) return 2;
    if constexpr (std::is_same_v<T, unsigned int>) return 3;
    if constexpr (std::is_same_v<T, float>) return 5;
    if constexpr (std::is_same_v<T, double>) return 6;
    if constexpr (std::is_same_v<T, long double>) return 7;
    return 0;
}

} // namespace voxira::voxeltest
