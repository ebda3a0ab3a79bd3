#pragma once

// Fixture files for the image-source tests: small TIFF tiles and voxel-matrix files,
// written with the real libraries into a fresh temporary directory.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TiffTestSupport.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira::test {

class SourceFiles : public ::testing::Test {
protected:
    TempDir dir;

    // An 8-bit grey TIFF of cols x rows whose pixel (row, col) is f(row, col).
    std::string greyTiff(const std::string& name, int cols, int rows,
                         const std::function<int(int, int)>& f)
    {
        TiffLayout layout;
        layout.width = static_cast<uint32_t>(cols);
        layout.height = static_cast<uint32_t>(rows);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                layout.data.push_back(static_cast<uint8_t>(f(i, j)));
        return tiff(name, layout);
    }
    // Every pixel of the same value.
    std::string greyTiff(const std::string& name, int cols, int rows, int value = 7)
    {
        return greyTiff(name, cols, rows, [value](int, int) { return value; });
    }
    // An 8-bit palette TIFF of 256 entries, entry i = (i, 255 - i, shift + i).
    std::string indexedTiff(const std::string& name, int cols, int rows, int shift = 0)
    {
        TiffLayout layout;
        layout.width = static_cast<uint32_t>(cols);
        layout.height = static_cast<uint32_t>(rows);
        layout.photometric = PHOTOMETRIC_PALETTE;
        layout.colormap.resize(3 * 256);
        for (int i = 0; i < 256; ++i) {
            layout.colormap[i] = static_cast<uint16_t>(i << 8);
            layout.colormap[256 + i] = static_cast<uint16_t>((255 - i) << 8);
            layout.colormap[512 + i] = static_cast<uint16_t>(((shift + i) & 0xFF) << 8);
        }
        layout.data = pattern(static_cast<size_t>(cols) * rows);
        return tiff(name, layout);
    }
    std::string rgbTiff(const std::string& name, int cols, int rows)
    {
        TiffLayout layout;
        layout.width = static_cast<uint32_t>(cols);
        layout.height = static_cast<uint32_t>(rows);
        layout.samples = 3;
        layout.photometric = PHOTOMETRIC_RGB;
        layout.data = pattern(static_cast<size_t>(cols) * rows * 3);
        return tiff(name, layout);
    }
    std::string tiff(const std::string& name, const TiffLayout& layout)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(writeTiffFile(path, layout)) << name;
        return path;
    }
    // A voxel-matrix file of the volume.
    template <class T> std::string volumeFile(const std::string& name, const VoxelMatrix<T>& v)
    {
        const std::string path = dir.file(name);
        v.save(path, true);
        return path;
    }
};

} // namespace voxira::test
