/*
 * Exercises VxImageProxy alone and together with a server: which of several copies getImage
 * returns for a display size, how repeated adds and clearing signal, the errors raised without an
 * image or a server, and when a proxy asks its server for a read. ViewsTestServer counts created
 * requests in created and ViewsStatusRecorder counts finished reads, so tests can wait for a read
 * and check that no second one starts.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <vector>

#include "tests/gui/views/ImageViewsTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using testing::TempDir;
using testing::throwsWith;
using testing::viewsPatternImage;
using testing::ViewsStatusRecorder;
using testing::ViewsTestServer;
using testing::viewsTiffSource;
using testing::viewsWaitFor;

TEST(VxImageProxy, ChoosesTheSmallestCopyStillWiderThanTheDisplay)
{
    std::vector<std::unique_ptr<Image>> images;
    VxImageProxy proxy;
    // Copies of 1024 down to 32 columns, one row each, are added largest first.
    for (int cols : {1024, 512, 256, 128, 64, 32}) {
        images.push_back(std::make_unique<Image>(cols, 1, 8));
        proxy.addImage(images.back().get());
    }
    const struct {
        int width;
        int cols;
    } cases[] = {{300, 512}, {512, 1024}, {511, 512}, {2000, 1024}, {10, 32}, {32, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(proxy.getImage(QSize(c.width, 5000)).getCols(), c.cols) << c.width;
    // Without a size the proxy returns the 1024-column copy.
    EXPECT_EQ(proxy.getImage().getCols(), 1024);
}

TEST(VxImageProxy, AddingAnImageTwiceListsItOnceAndSignalsTwice)
{
    Image image(4, 4, 8);
    VxImageProxy proxy;
    QSignalSpy changes(&proxy, &VxImageProxy::imageChanged);
    proxy.addImage(&image);
    // Adding the same image again keeps one entry yet emits imageChanged a second time;
    // clearImages afterwards emits nothing.
    proxy.addImage(&image);
    EXPECT_EQ(proxy.getImages().size(), 1);
    EXPECT_EQ(changes.count(), 2);
    proxy.clearImages();
    EXPECT_FALSE(proxy.hasImage());
    EXPECT_EQ(changes.count(), 2);
}

TEST(VxImageProxy, ReportsMissingImageAndServer)
{
    VxImageProxy proxy;
    const VxImageProxy& constProxy = proxy;
    // The const and non-const overloads each throw ProgramError naming their own signature.
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)constProxy.getImage(); },
                                         "const Image& VxImageProxy::getImage() const",
                                         "This proxy has no image"));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)proxy.getImage(); },
                                         "Image& VxImageProxy::getImage()",
                                         "This proxy has no image"));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)constProxy.getImage(QSize(10, 10)); },
                                         "const Image& VxImageProxy::getImage(const QSize&) const",
                                         "This proxy has no image"));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)proxy.getImageServer(); },
                                         "VxImageServer& VxImageProxy::getImageServer()",
                                         "This proxy has no image server"));
}

TEST(VxImageProxy, RequestsOnlyWithBothServerAndSource)
{
    TempDir dir;
    auto source = viewsTiffSource(dir, "a.tif", viewsPatternImage(30, 20, 8));
    ViewsTestServer server;
    VxImageProxy proxy;
    // A source alone gives the proxy its size but starts no read.
    proxy.setImageSource(source.get());
    EXPECT_EQ(proxy.getSize(), QSize(30, 20));
    EXPECT_TRUE(proxy.hasSize());
    EXPECT_FALSE(proxy.hasImage());

    // Setting the server creates nothing; only request() does, and the image arrives
    // asynchronously.
    proxy.setImageServer(&server);
    EXPECT_EQ(server.created, 0);
    proxy.request();
    EXPECT_EQ(server.created, 1);
    ASSERT_TRUE(viewsWaitFor([&] { return proxy.hasImage(); }));

    QSignalSpy changes(&proxy, &VxImageProxy::imageChanged);
    // Setting the same source again neither starts a read nor emits imageChanged.
    proxy.setImageSource(source.get());
    EXPECT_EQ(server.created, 1);
    EXPECT_TRUE(proxy.hasImage());
    EXPECT_EQ(changes.count(), 0);
}

TEST(VxImageProxy, ResetDropsTheOnlyRequestOfADroppingServer)
{
    TempDir dir;
    auto source = viewsTiffSource(dir, "a.tif", viewsPatternImage(30, 20, 8));
    ViewsTestServer server;
    VxImageProxy proxy;
    ViewsStatusRecorder recorder;
    proxy.attach(&recorder);
    proxy.setImageServer(&server);
    proxy.setImageSource(source.get());
    ASSERT_TRUE(viewsWaitFor([&] { return recorder.finished == 1; }));
    ASSERT_EQ(server.getFinishedRequests().size(), 1);
    // reset removes the proxy's finished request from the server and clears image, source, server
    // and size.
    proxy.reset();
    EXPECT_TRUE(server.getFinishedRequests().isEmpty());
    EXPECT_FALSE(proxy.hasImage());
    EXPECT_FALSE(proxy.hasImageSource());
    EXPECT_FALSE(proxy.hasImageServer());
    EXPECT_TRUE(proxy.isSizeNull());
}

TEST(VxImageProxy, ChangingTheServerLeavesTheOldOne)
{
    TempDir dir;
    auto source = viewsTiffSource(dir, "a.tif", viewsPatternImage(30, 20, 8));
    ViewsTestServer first, second;
    VxImageProxy proxy;
    ViewsStatusRecorder recorder;
    proxy.attach(&recorder);
    proxy.setImageServer(&first);
    proxy.setImageSource(source.get());
    ASSERT_TRUE(viewsWaitFor([&] { return recorder.finished == 1; }));
    // Switching servers takes the request off the first server's finished list and creates nothing
    // on the second; unsetting the server afterwards keeps the source.
    proxy.setImageServer(&second);
    EXPECT_TRUE(first.getFinishedRequests().isEmpty());
    EXPECT_EQ(second.created, 0);
    proxy.unsetImageServer();
    EXPECT_FALSE(proxy.hasImageServer());
    EXPECT_TRUE(proxy.hasImageSource());
}

} // namespace
} // namespace voxira
