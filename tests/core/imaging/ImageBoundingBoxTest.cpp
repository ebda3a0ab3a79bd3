#include <gtest/gtest.h>

#include "core/imaging/Image.h"

using namespace voxira;

namespace {
Vector<int> xy(int x, int y)
{
    Vector<int> v(2);
    v[0] = x;
    v[1] = y;
    return v;
}
} // namespace

TEST(ImageBoundingBoxTest, PixelGridXFirst)
{
    const Image image(4, 3, 24);
    const BoundingBox<int> box = image.getBoundingBox();
    EXPECT_EQ(box.min(), xy(0, 0));
    EXPECT_EQ(box.max(), xy(3, 2));
    EXPECT_TRUE(box.contains(xy(3, 2)));
    EXPECT_FALSE(box.contains(xy(4, 0)));
}
