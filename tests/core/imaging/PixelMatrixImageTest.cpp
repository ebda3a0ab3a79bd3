/*
 * Typed tests, run for every type in ElementTypes, of how PixelMatrix<T> imports an Image through
 * setImage and through its Image constructor. Indexed images give raw indices without a channel
 * and colormap entries for channels 0 to 2; grey and 16-bit images ignore the channel; 24- and
 * 32-bit images give the chosen byte of each pixel. expectedOf builds row-major reference matrices
 * for sameMatrix to compare, and the error tests check the exception type, location and message,
 * and that the matrix is left unchanged.
 */
#include "core/imaging/PixelMatrix.h"

#include <gtest/gtest.h>

#include "core/imaging/Image.h"
#include "tests/core/imaging/ConversionTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
// An empty fixture that only carries the element type.
template <class T> class PixelMatrixImage : public ::testing::Test {
};
TYPED_TEST_SUITE(PixelMatrixImage, ElementTypes);

// The matrix whose element (i, j) is value k = i * cols + j of `values`, converted to T.
template <class T> PixelMatrix<T> expectedOf(int rows, int cols, const std::vector<int>& values)
{
    // Requires values to hold rows * cols entries; each is converted with static_cast exactly as
    // the import is expected to convert.
    PixelMatrix<T> m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m(i, j) = static_cast<T>(values[i * cols + j]);
    return m;
}

// 3 columns, 2 rows.
Image indexedImage()
{
    Image image = imageOf(3, 2, 8, {0, 5, 7, 200, 255, 5});
    // Entries 5 and 7 get the given colours; the values expected for indices 0, 200 and 255 come
    // from what colormapOf puts in the other entries.
    image.setColormap(colormapOf(256, {{5, 1, 2, 3}, {7, 30, 60, 90}}));
    return image;
}
} // namespace

TYPED_TEST(PixelMatrixImage, IndexedImagesGiveIndicesOrColormapEntries)
{
    using T = TypeParam;
    const Image image = indexedImage();
    PixelMatrix<T> m;
    // Without a channel the indices themselves are imported, and the colormap is ignored.
    m.setImage(image);
    EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(2, 3, {0, 5, 7, 200, 255, 5})));
    // Channel 0 takes the red entry of each index: 5 gives 1 and 7 gives 30.
    m.setImage(image, 0);
    EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(2, 3, {0, 1, 30, 200, 255, 1})));
    m.setImage(image, 1);
    EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(2, 3, {1, 2, 60, 145, 255, 2})));
    m.setImage(image, 2);
    EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(2, 3, {255, 3, 90, 55, 0, 3})));
}

TYPED_TEST(PixelMatrixImage, GreyAndSixteenBitImagesIgnoreTheChannel)
{
    using T = TypeParam;
    const Image grey = imageOf(2, 2, 8, {0, 1, 128, 200});
    const Image deep = image16(2, 2, {0, 300, 40000, 65535});
    const PixelMatrix<T> greyExpected = expectedOf<T>(2, 2, {0, 1, 128, 200});
    const PixelMatrix<T> deepExpected = expectedOf<T>(2, 2, {0, 300, 40000, 65535});
    PixelMatrix<T> m;
    m.setImage(grey);
    EXPECT_TRUE(sameMatrix<T>(m, greyExpected));
    m.setImage(deep);
    EXPECT_TRUE(sameMatrix<T>(m, deepExpected));
    // Out-of-range channels such as 5 and -1 are accepted and ignored for grey and 16-bit images.
    for (int channel : {0, 1, 2, 3, 5, -1}) {
        m.setImage(grey, channel);
        EXPECT_TRUE(sameMatrix<T>(m, greyExpected)) << "channel " << channel;
        m.setImage(deep, channel);
        EXPECT_TRUE(sameMatrix<T>(m, deepExpected)) << "channel " << channel;
    }
}

TYPED_TEST(PixelMatrixImage, ColourImagesGiveTheBytesOfAChannel)
{
    using T = TypeParam;
    // Samples are interleaved per pixel, so pixel 0 is 10, 20, 30 and channel 1 gives 20 and 50.
    const Image rgb = imageOf(2, 1, 24, {10, 20, 30, 40, 50, 60});
    const Image rgba = imageOf(2, 1, 32, {10, 20, 30, 70, 40, 50, 60, 80});
    PixelMatrix<T> m, other;
    for (const Image* image : {&rgb, &rgba}) {
        m.setImage(*image, 1);
        EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(1, 2, {20, 50})));
        m.setImage(*image, 2);
        EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(1, 2, {30, 60})));
        m.setImage(*image, 0);
        EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(1, 2, {10, 40})));
        // m holds channel 0 at this point, so channels 5, -1 and 4 are expected to fall back to
        // channel 0 on both depths.
        for (int channel : {5, -1, 4}) {
            other.setImage(*image, channel);
            EXPECT_TRUE(sameMatrix<T>(other, m)) << "channel " << channel;
        }
    }
    // Only the 32-bit image has a fourth byte, 70 and 80.
    m.setImage(rgba, 3);
    EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(1, 2, {70, 80})));
}

TYPED_TEST(PixelMatrixImage, ConstructionFromAnImage)
{
    using T = TypeParam;
    const Image image = indexedImage();
    PixelMatrix<T> viaSet;
    viaSet.setImage(image);
    const PixelMatrix<T> constructed(image);
    EXPECT_TRUE(sameMatrix<T>(constructed, viaSet));
    // The braces make this an object declaration rather than a function declaration; an empty
    // Image gives a 0 x 0 matrix.
    const PixelMatrix<T> empty{Image()};
    EXPECT_EQ(empty.getRows(), 0);
    EXPECT_EQ(empty.getCols(), 0);
}

TYPED_TEST(PixelMatrixImage, StorageIsKeptAtTheSameSize)
{
    using T = TypeParam;
    // Importing a 2 x 3 image into a 2 x 3 matrix keeps the same row storage, with no
    // reallocation.
    PixelMatrix<T> m(2, 3);
    const T* row0 = m[0].getData();
    m.setImage(indexedImage());
    EXPECT_EQ(m[0].getData(), row0);

    // A different size resizes the matrix to 1 x 4; channel 2 is ignored because the image is
    // grey.
    m.setImage(imageOf(4, 1, 8, {1, 2, 3, 4}), 2);
    EXPECT_EQ(m.getRows(), 1);
    EXPECT_EQ(m.getCols(), 4);
    EXPECT_TRUE(sameMatrix<T>(m, expectedOf<T>(1, 4, {1, 2, 3, 4})));
}

TYPED_TEST(PixelMatrixImage, UnreadableInputIsRefusedAndChangesNothing)
{
    using T = TypeParam;
    const PixelMatrix<T> original = expectedOf<T>(1, 2, {1, 2});
    PixelMatrix<T> m = original;
    const Image rgb = imageOf(2, 2, 24, {});
    const Image rgba = imageOf(2, 2, 32, {});
    for (const Image* image : {&rgb, &rgba}) {
        // A colour image without a channel throws DepthError, both from setImage and from the
        // constructor.
        EXPECT_TRUE(throwsWith<DepthError>(
            [&] { m.setImage(*image); }, "void PixelMatrix<T>::setImage(const Image&)",
            "Cannot import a 24 or 32 bits image without a channel"));
        EXPECT_THROW(PixelMatrix<T>{*image}, DepthError);
    }

    const char* where = "void PixelMatrix<T>::setImage(const Image&,const int)";
    // Channel 3 requires a 32-bit image.
    EXPECT_TRUE(throwsWith<ValueError>([&] { m.setImage(rgb, 3); }, where,
                                       "Channel 3 needs a 32 bits image"));
    // An indexed image accepts only channels 0 to 2 when a channel is given.
    for (int channel : {3, -1, 4})
        EXPECT_TRUE(throwsWith<ValueError>([&] { m.setImage(indexedImage(), channel); }, where,
                                           "Invalid channel for an indexed image"));

    // The map has 4 entries, so index 4 is beyond it and the whole import fails, although index 3
    // is valid.
    Image shortMap = imageOf(2, 1, 8, {3, 4});
    shortMap.setColormap(colormapOf(4));
    EXPECT_TRUE(throwsWith<ColormapError>([&] { m.setImage(shortMap, 0); }, where,
                                          "Pixel index beyond the colormap"));
    // Indices themselves need no table.
    PixelMatrix<T> indices;
    indices.setImage(shortMap);
    EXPECT_TRUE(sameMatrix<T>(indices, expectedOf<T>(1, 2, {3, 4})));

    // None of the failed imports above changed m.
    EXPECT_TRUE(sameMatrix<T>(m, original));
}

// The values of the conversion table: bytes and 16-bit samples as each element type takes them.
TEST(PixelMatrixImageConversion, ValuesConvertAsTheElementTypeDoes)
{
    // bool is true for any nonzero value, and char wraps 200 to 200 - 256 = -56.
    const Image bytes = imageOf(4, 1, 8, {0, 1, 200, 255});
    const PixelMatrix<bool> b(bytes);
    EXPECT_FALSE(b(0, 0));
    EXPECT_TRUE(b(0, 1));
    EXPECT_TRUE(b(0, 2));
    EXPECT_TRUE(b(0, 3));
    const PixelMatrix<char> c(bytes);
    EXPECT_EQ(c(0, 2), -56);
    EXPECT_EQ(c(0, 3), -1);

    const Image samples = image16(3, 1, {300, 40000, 65535});
    const PixelMatrix<short> s(samples);
    // 40000 wraps to 40000 - 65536 = -25536 in a short, and 300 wraps to 300 - 256 = 44 in an
    // unsigned char.
    EXPECT_EQ(s(0, 1), -25536);
    const PixelMatrix<unsigned char> u(samples);
    EXPECT_EQ(u(0, 0), 44);
    const PixelMatrix<unsigned short> us(samples);
    EXPECT_EQ(us(0, 2), 65535);
    const PixelMatrix<float> f(samples);
    EXPECT_EQ(f(0, 1), 40000.0f);
    // 256 converts to true as a whole value; it is not truncated to a zero byte first.
    const PixelMatrix<bool> sb(image16(2, 1, {0, 256}));
    EXPECT_FALSE(sb(0, 0));
    EXPECT_TRUE(sb(0, 1));
}
