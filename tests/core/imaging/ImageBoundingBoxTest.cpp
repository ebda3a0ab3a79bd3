/*
 * Checks that an image's bounding box covers pixel coordinates with x as the column, from (0, 0)
 * to (cols - 1, rows - 1) inclusive, so (4, 0) lies outside a 4 by 3 image.
 */
#include <gtest/gtest.h>

#include "core/imaging/Image.h"
#include "tests/core/geometry/GeometryTestSupport.h"

using namespace voxira;
using voxira::test::point;

TEST(ImageBoundingBoxTest, PixelGridXFirst)
{
    const Image image(4, 3, 24);
    const BoundingBox<int> box = image.getBoundingBox();
    EXPECT_EQ(box.min(), point<int>({0, 0}));
    EXPECT_EQ(box.max(), point<int>({3, 2}));
    EXPECT_TRUE(box.contains(point<int>({3, 2})));
    EXPECT_FALSE(box.contains(point<int>({4, 0})));
}
