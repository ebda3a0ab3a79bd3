#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <QObject>

#include "core/foundation/ProgressMonitor.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "gui/shell/VxImageReader.h"
#include "gui/shell/VxImageResizer.h"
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

// A monitor that fails as no monitor should, with a standard exception.
class BrokenMonitor : public ProgressMonitor {
public:
    void subjectProgressed(unsigned int, unsigned int) override
    {
        throw std::logic_error("broken monitor");
    }
    using ProgressMonitor::subjectProgressed;
};

// A worker's exception of any class is its error, never the end of the program.
TEST(VxImageReader, AForeignExceptionInTheWorkerIsReportedAsItsError)
{
    testing::TempDir dir;
    Image target;
    VxImageReader reader;
    BrokenMonitor monitor;
    reader.attach(&monitor);
    reader.setImage(&target);
    auto source = testing::viewsTiffSource(dir, "a.tif", testing::viewsPatternImage(12, 9, 8));
    reader.setImageSource(source.get());
    EXPECT_NO_THROW(reader.run());
    EXPECT_TRUE(reader.hasFailed());
    EXPECT_EQ(reader.getError(), "Cannot read " + dir.file("a.tif") + ": broken monitor");
    EXPECT_EQ(target.getCols(), 0);
    reader.detach(&monitor);
}

TEST(VxImageResizer, AForeignExceptionInTheWorkerIsReportedAsItsError)
{
    Image image = testing::viewsPatternImage(256, 256, 8);
    VxImageResizer resizer;
    resizer.setImage(&image);
    resizer.setSize(QSize(0, 0));
    QObject::connect(
        &resizer, qOverload<Image*>(&VxImageResizer::imageAvailable), &resizer,
        [](Image*) { throw std::runtime_error("broken receiver"); }, Qt::DirectConnection);
    EXPECT_NO_THROW(resizer.run());
    EXPECT_TRUE(resizer.hasFailed());
    EXPECT_EQ(resizer.getError(), "Cannot reduce image: broken receiver");
}

} // namespace
} // namespace voxira
