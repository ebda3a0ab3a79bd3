#include <gtest/gtest.h>

#include <memory>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "gui/views/VxImageReader.h"
#include "tests/gui/views/ImageViewsTestSupport.h"
#include "tests/support/TempDir.h"

namespace voxira {
namespace {

// A stack closed while its image is read takes the slice's source with it: the job reads
// from its own copy.
TEST(VxImageReader, ReadsFromItsOwnCopyOfTheSource)
{
    testing::TempDir dir;
    Image target;
    VxImageReader reader;
    reader.setImage(&target);
    {
        auto source =
            testing::viewsTiffSource(dir, "gone.tif", testing::viewsPatternImage(12, 9, 8));
        reader.setImageSource(source.get());
    }
    reader.run();
    EXPECT_FALSE(reader.hasFailed()) << reader.getError();
    EXPECT_EQ(target.getCols(), 12);
    EXPECT_EQ(target.getRows(), 9);
}

} // namespace
} // namespace voxira
