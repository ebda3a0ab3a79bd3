/*
 * Tests VxImageServer, which reads images for the proxies attached to it and keeps one request per
 * source in a queued, running or finished list. With the default size of 0 x 0 a finished read is
 * handed over with halved copies; after setImageSize each image is fitted to that size and handed
 * over once. Proxies of one source share one request and one Image, and while orphans are dropped
 * a request left without proxies is deleted, whether queued or running. ViewsBlockingMonitor holds
 * a read open through blockNext so tests can act while a request runs, and viewsImageSizes lists
 * the copies a proxy received.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include <fstream>

#include "gui/shell/VxImageResizer.h"
#include "tests/gui/views/ImageViewsTestSupport.h"

namespace voxira {
namespace {

using testing::TempDir;
using testing::ViewsBlockingMonitor;
using testing::viewsImageSizes;
using testing::viewsPatternImage;
using testing::ViewsStatusRecorder;
using testing::ViewsTestServer;
using testing::viewsTiffSource;
using testing::viewsWaitFor;

// Whether the server holds the request for the source in its finished list.
bool serverHasFinished(const VxImageServer& server, const ImageSource* source)
{
    // Compares source pointers, so a request counts only for the very object passed to
    // setImageSource.
    for (const VxImageServerData* data : server.getFinishedRequests())
        if (data->getImageSource() == source) return true;
    return false;
}

TEST(VxImageServer, StartsWithHalvingAndDropping)
{
    VxImageServer server;
    // A size of 0 x 0 selects halving, and orphaned requests are dropped by default.
    EXPECT_EQ(server.getImageSize(), QSize(0, 0));
    EXPECT_TRUE(server.getDropOrphans());
}

TEST(VxImageServer, TheProcessServerLivesUntilDeleted)
{
    // getProcessServer returns the same object on each call until deleteProcessServer destroys it,
    // which also unsets it on proxies still using it.
    VxImageServer& server = VxImageServer::getProcessServer();
    EXPECT_EQ(&VxImageServer::getProcessServer(), &server);
    EXPECT_TRUE(server.getDropOrphans());
    EXPECT_EQ(server.getImageSize(), QSize(0, 0));
    QPointer<VxImageServer> watched = &server;
    VxImageProxy proxy;
    proxy.setImageServer(&server);
    VxImageServer::deleteProcessServer();
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(proxy.hasImageServer());
}

TEST(VxImageServer, TwoProxiesOfOneSourceShareOneRead)
{
    TempDir dir;
    auto source = viewsTiffSource(dir, "a.tif", viewsPatternImage(80, 70, 8));
    ViewsTestServer server;
    VxImageProxy first, second;
    first.setImageServer(&server);
    second.setImageServer(&server);
    // Both proxies ask for one source, so one request is created and both receive the same Image
    // object.
    first.setImageSource(source.get());
    second.setImageSource(source.get());
    ASSERT_TRUE(viewsWaitFor([&] { return serverHasFinished(server, source.get()); }));
    EXPECT_EQ(server.created, 1);
    ASSERT_TRUE(first.hasImage());
    ASSERT_TRUE(second.hasImage());
    EXPECT_EQ(&first.getImage(), &second.getImage());
    // Halving stops after 40 x 35 because a side is below 64.
    EXPECT_EQ(viewsImageSizes(first), (std::vector<std::string>{"80x70", "40x35"}));
    EXPECT_EQ(viewsImageSizes(second), viewsImageSizes(first));
}

TEST(VxImageServer, LateProxyGetsTheImageAtOnceWithoutCopies)
{
    TempDir dir;
    auto source = viewsTiffSource(dir, "a.tif", viewsPatternImage(130, 70, 8));
    ViewsTestServer server;
    VxImageProxy first;
    first.setImageServer(&server);
    first.setImageSource(source.get());
    ASSERT_TRUE(viewsWaitFor([&] { return serverHasFinished(server, source.get()); }));

    VxImageProxy late;
    late.setImageServer(&server);
    QSignalSpy changes(&late, &VxImageProxy::imageChanged);
    // A proxy joining a finished request gets the image synchronously with a single imageChanged,
    // but only the full 130 x 70 image, not the 65 x 35 copy the first proxy received.
    late.setImageSource(source.get());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(viewsImageSizes(late), (std::vector<std::string>{"130x70"}));
    EXPECT_EQ(server.created, 1);
    EXPECT_EQ(server.getFinishedRequests().size(), 1);
}

// Halving: the copies handed over, largest first, until a side is below 64.
struct HalvingCase {
    int cols, rows, depth;
    std::vector<std::string> sizes;
};

TEST(VxImageServer, HalvingModeHandsOverEveryCopy)
{
    // From the cases: 63 x 200 has a side below 64 already and is handed over alone, 260 x 130
    // halves to 130 x 65 and then 65 x 32, and the 16-bit image gets no copies while the 24- and
    // 32-bit ones are halved like 8-bit ones.
    const HalvingCase cases[] = {
        {64, 64, 8, {"64x64", "32x32"}},
        {63, 200, 8, {"63x200"}},
        {260, 130, 8, {"260x130", "130x65", "65x32"}},
        {128, 64, 24, {"128x64", "64x32"}},
        {64, 80, 32, {"64x80", "32x40"}},
        {128, 128, 16, {"128x128"}},
    };
    TempDir dir;
    for (const HalvingCase& c : cases) {
        // Column count and depth give each case a distinct file name in the shared directory.
        const std::string name = std::to_string(c.cols) + "-" + std::to_string(c.depth) + ".tif";
        auto source = viewsTiffSource(dir, name, viewsPatternImage(c.cols, c.rows, c.depth));
        VxImageServer server;
        VxImageProxy proxy;
        ViewsStatusRecorder recorder;
        proxy.attach(&recorder);
        proxy.setImageServer(&server);
        proxy.setImageSource(source.get());
        ASSERT_TRUE(viewsWaitFor([&] { return recorder.finished == 1; })) << name;
        EXPECT_EQ(viewsImageSizes(proxy), c.sizes) << name;
        // Copies keep the depth of the source.
        EXPECT_EQ(proxy.getImage().getDepth(), c.depth) << name;
        proxy.reset();
    }
}

// Fitting: the image handed over once, after the fit.
struct FittingCase {
    int cols, rows, depth;
    QSize target;
    std::string size;
};

TEST(VxImageServer, FittingModeHandsOverTheFittedImageOnce)
{
    const FittingCase cases[] = {
        {64, 64, 8, {32, 32}, "64x64"},   // at most twice as wide: kept
        {65, 65, 8, {32, 32}, "32x32"},   // smoothed with radius 1 and reduced
        {128, 96, 24, {32, 32}, "32x24"}, // radius 2, rows from the aspect ratio
        {20, 10, 8, {32, 32}, "20x10"},   // never enlarged
        {1, 200, 8, {32, 32}, "1x200"},   // a fitted side of 0 counts as 1
        {100, 40, 16, {16, 16}, "16x6"},  // 16-bit images are fitted as well
    };
    TempDir dir;
    for (const FittingCase& c : cases) {
        const std::string name = std::to_string(c.cols) + "x" + std::to_string(c.rows) + ".tif";
        auto source = viewsTiffSource(dir, name, viewsPatternImage(c.cols, c.rows, c.depth));
        VxImageServer server;
        // A non-zero size selects fitting; orphans are kept in this test.
        server.setImageSize(c.target);
        server.setDropOrphans(false);
        VxImageProxy proxy;
        ViewsStatusRecorder recorder;
        proxy.attach(&recorder);
        QSignalSpy changes(&proxy, &VxImageProxy::imageChanged);
        proxy.setImageServer(&server);
        proxy.setImageSource(source.get());
        ASSERT_TRUE(viewsWaitFor([&] { return recorder.finished == 1; })) << name;
        // Only one imageChanged: fitting hands over a single image, unlike halving.
        EXPECT_EQ(changes.count(), 1) << name;
        EXPECT_EQ(viewsImageSizes(proxy), std::vector<std::string>{c.size}) << name;
        EXPECT_EQ(proxy.getImage().getDepth(), c.depth) << name;
        proxy.reset();
    }
}

TEST(VxImageResizer, FittedSizeAndRadiusFollowTheColumns)
{
    struct Case {
        int cols, rows;
        QSize fitted;
        int radius;
    };
    // The fitted size keeps the aspect ratio inside 256 x 256, e.g. 1024 x 768 becomes 256 x 192.
    // In these cases the radius is 0 while the columns are at most twice the fitted width (400,
    // 512) and otherwise half the ratio rounded down: 1024 / 256 = 4 gives 2, 2048 / 256 = 8 gives
    // 4, and 513 or 600 give 1.
    const Case cases[] = {
        {1024, 768, {256, 192}, 2}, {2048, 2048, {256, 256}, 4}, {400, 300, {256, 192}, 0},
        {512, 512, {256, 256}, 0},  {513, 513, {256, 256}, 1},   {1024, 1024, {256, 256}, 2},
        {1, 600, {1, 256}, 0},      {600, 1, {256, 1}, 1},
    };
    for (const Case& c : cases) {
        const QSize fitted = VxImageResizer::fittedSize(c.cols, c.rows, QSize(256, 256));
        EXPECT_EQ(fitted, c.fitted) << c.cols << "x" << c.rows;
        EXPECT_EQ(VxImageResizer::fitRadius(c.cols, fitted.width()), c.radius)
            << c.cols << "x" << c.rows;
    }
}

TEST(VxImageServer, ColormapsAreExpandedOrConvertedAfterReading)
{
    struct Case {
        const char* name;
        bool colormap, grey;
        int depth;
        int expectedDepth;
    };
    // A colour map is applied after reading: a grey map leaves 8 bits, a colour map gives 24 bits,
    // and no map remains on the served image.
    const Case cases[] = {
        {"grey-map.tif", true, true, 8, 8},
        {"colour-map.tif", true, false, 8, 24},
        {"plain.tif", false, false, 8, 8},
        {"wide.tif", false, false, 16, 16},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Image image = viewsPatternImage(40, 30, c.depth);
        if (c.colormap) image.setColormap(testing::viewsColormap(c.grey));
        auto source = viewsTiffSource(dir, c.name, image);
        VxImageServer server;
        VxImageProxy proxy;
        ViewsStatusRecorder recorder;
        proxy.attach(&recorder);
        proxy.setImageServer(&server);
        proxy.setImageSource(source.get());
        ASSERT_TRUE(viewsWaitFor([&] { return recorder.finished == 1; })) << c.name;
        const Image& served = proxy.getImage();
        EXPECT_EQ(served.getDepth(), c.expectedDepth) << c.name;
        EXPECT_FALSE(served.hasColormap()) << c.name;
        // Pixel (row 2, column 5) has index 29: its entry, or the raw value.
        const unsigned char* pixel = served.getData() + (2 * 40 + 5) * served.getBytesPerPixel();
        // Expanded through the colour map, this pixel has the bytes 29, 226 and 14.
        if (c.colormap && !c.grey) {
            EXPECT_EQ(pixel[0], 29) << c.name;
            EXPECT_EQ(pixel[1], 255 - 29) << c.name;
            EXPECT_EQ(pixel[2], 29 / 2) << c.name;
        } else {
            EXPECT_EQ(pixel[0], 29) << c.name;
        }
        proxy.reset();
    }
}

TEST(VxImageServer, CancellingTheRunningRequestStartsTheNext)
{
    TempDir dir;
    auto a = viewsTiffSource(dir, "a.tif", viewsPatternImage(40, 8, 8));
    auto b = viewsTiffSource(dir, "b.tif", viewsPatternImage(30, 8, 8));
    ViewsTestServer server;
    ViewsBlockingMonitor monitor;
    // blockNext makes the next reader wait in the monitor, so a stays running while b waits in the
    // queue.
    server.blockNext = &monitor;
    VxImageProxy pa, pb;
    pa.setImageServer(&server);
    pb.setImageServer(&server);
    pa.setImageSource(a.get());
    pb.setImageSource(b.get());
    ASSERT_TRUE(viewsWaitFor([&] { return monitor.hasEntered(); }));
    QPointer<VxImageServerData> requestA = server.findRequest(a.get());
    ASSERT_TRUE(requestA);
    EXPECT_EQ(server.getRunningRequests(), QList<VxImageServerData*>{requestA.data()});
    EXPECT_EQ(server.getQueuedRequests().size(), 1);

    // Resetting the only proxy of the running request takes it off the running list at once, but
    // the object lives on until its blocked reader ends.
    pa.reset();
    EXPECT_TRUE(server.getRunningRequests().isEmpty());
    EXPECT_EQ(server.findRequest(a.get()), nullptr);
    EXPECT_TRUE(requestA); // still stopping
    EXPECT_EQ(server.getQueuedRequests().size(), 1);

    // Once released, the stopped request is deleted and the queued b is read.
    monitor.release();
    ASSERT_TRUE(viewsWaitFor([&] { return requestA.isNull(); }));
    ASSERT_TRUE(viewsWaitFor([&] { return serverHasFinished(server, b.get()); }));
    EXPECT_TRUE(pb.hasImage());
    EXPECT_FALSE(pa.hasImage());
}

TEST(VxImageServer, AProxyJoiningWhileReadingWaitsForTheWholeImage)
{
    TempDir dir;
    auto a = viewsTiffSource(dir, "a.tif", viewsPatternImage(40, 8, 8));
    ViewsTestServer server;
    ViewsBlockingMonitor monitor;
    server.blockNext = &monitor;
    VxImageProxy first, joining;
    first.setImageServer(&server);
    joining.setImageServer(&server);
    first.setImageSource(a.get());
    ASSERT_TRUE(viewsWaitFor([&] { return monitor.hasEntered(); }));
    QSignalSpy changes(&joining, &VxImageProxy::imageChanged);
    // Joining while a is being read starts no second read and hands nothing over yet.
    joining.setImageSource(a.get());
    EXPECT_EQ(server.created, 1);
    EXPECT_FALSE(joining.hasImage());
    EXPECT_EQ(changes.count(), 0);
    monitor.release();
    ASSERT_TRUE(viewsWaitFor([&] { return serverHasFinished(server, a.get()); }));
    ASSERT_TRUE(joining.hasImage());
    EXPECT_EQ(&joining.getImage(), &first.getImage());
    // The last pixel of the last row, (7 * 7 + 39 * 3) % 251 = 166, shows the joiner got the whole
    // image.
    EXPECT_EQ(joining.getImage().getData()[7 * 40 + 39], (7 * 7 + 39 * 3) % 251);
}

TEST(VxImageServer, AQueuedRequestWithoutProxiesIsDisposedUnread)
{
    TempDir dir;
    auto a = viewsTiffSource(dir, "a.tif", viewsPatternImage(40, 8, 8));
    auto b = viewsTiffSource(dir, "b.tif", viewsPatternImage(30, 8, 8));
    ViewsTestServer server;
    ViewsBlockingMonitor monitor;
    server.blockNext = &monitor;
    VxImageProxy pa, pb;
    pa.setImageServer(&server);
    pb.setImageServer(&server);
    pa.setImageSource(a.get());
    pb.setImageSource(b.get());
    ASSERT_TRUE(viewsWaitFor([&] { return monitor.hasEntered(); }));
    QPointer<VxImageServerData> requestB = server.findRequest(b.get());
    ASSERT_TRUE(requestB);
    // Resetting the only proxy of a queued request removes and deletes it unread, while a keeps
    // running.
    pb.reset();
    EXPECT_TRUE(server.getQueuedRequests().isEmpty());
    ASSERT_TRUE(viewsWaitFor([&] { return requestB.isNull(); }));
    EXPECT_EQ(server.getRunningRequests().size(), 1);

    monitor.release();
    ASSERT_TRUE(viewsWaitFor([&] { return serverHasFinished(server, a.get()); }));
    EXPECT_EQ(server.getFinishedRequests().size(), 1);
    EXPECT_TRUE(pa.hasImage());
}

TEST(VxImageServer, AStackServerKeepsEveryRequest)
{
    TempDir dir;
    auto a = viewsTiffSource(dir, "a.tif", viewsPatternImage(40, 30, 8));
    ViewsTestServer server;
    // With orphans kept and a 16 x 16 fit, the request outlives its only proxy's reset and is
    // reused by the next one.
    server.setDropOrphans(false);
    server.setImageSize(QSize(16, 16));
    VxImageProxy first;
    first.setImageServer(&server);
    first.setImageSource(a.get());
    ASSERT_TRUE(viewsWaitFor([&] { return serverHasFinished(server, a.get()); }));
    VxImageServerData* request = server.findRequest(a.get());
    first.reset();
    EXPECT_EQ(server.getFinishedRequests(), QList<VxImageServerData*>{request});

    VxImageProxy again;
    again.setImageServer(&server);
    again.setImageSource(a.get());
    EXPECT_EQ(server.findRequest(a.get()), request);
    EXPECT_EQ(server.created, 1);
    // 40 x 30 fitted into 16 x 16 keeps the aspect ratio: 16 x 12.
    EXPECT_EQ(viewsImageSizes(again), std::vector<std::string>{"16x12"});
}

TEST(VxImageServer, DestroyingTheServerDeletesRequestsOfEveryList)
{
    TempDir dir;
    auto a = viewsTiffSource(dir, "a.tif", viewsPatternImage(40, 8, 8));
    auto b = viewsTiffSource(dir, "b.tif", viewsPatternImage(30, 8, 8));
    auto c = viewsTiffSource(dir, "c.tif", viewsPatternImage(20, 8, 8));
    auto server = std::make_unique<ViewsTestServer>();
    VxImageProxy pa, pb, pc;
    for (VxImageProxy* p : {&pa, &pb, &pc})
        p->setImageServer(server.get());
    // c is read to the end first, then a blocks in its reader with b queued, so each of the three
    // lists holds one request when the server is destroyed.
    pc.setImageSource(c.get());
    ASSERT_TRUE(viewsWaitFor([&] { return serverHasFinished(*server, c.get()); }));
    ViewsBlockingMonitor monitor;
    server->blockNext = &monitor;
    pa.setImageSource(a.get());
    pb.setImageSource(b.get());
    ASSERT_TRUE(viewsWaitFor([&] { return monitor.hasEntered(); }));
    QPointer<VxImageServerData> requests[] = {
        server->findRequest(a.get()), server->findRequest(b.get()), server->findRequest(c.get())};
    for (const auto& r : requests)
        ASSERT_TRUE(r);
    monitor.release();
    server.reset(); // the reader of a may still run: it is stopped and waited for
    for (const auto& r : requests)
        EXPECT_TRUE(r.isNull());
    // Destroying the server unsets it on its proxies and takes c's image away from pc.
    EXPECT_FALSE(pa.hasImageServer());
    EXPECT_FALSE(pc.hasImage());
    pa.reset(); // nothing left to leave
}

TEST(VxImageServer, RequestsFinishInCompletionOrderAfterBothJobs)
{
    TempDir dir;
    auto a = viewsTiffSource(dir, "a.tif", viewsPatternImage(200, 100, 8));
    auto b = viewsTiffSource(dir, "b.tif", viewsPatternImage(70, 70, 8));
    VxImageServer server;
    VxImageProxy pa, pb;
    ViewsStatusRecorder ra, rb;
    pa.attach(&ra);
    pb.attach(&rb);
    pa.setImageServer(&server);
    pb.setImageServer(&server);
    // b is set first and, at 70 x 70, ends first; a, at 200 x 100, ends later, and the finished
    // list follows that order.
    pb.setImageSource(b.get());
    pa.setImageSource(a.get());
    ASSERT_TRUE(viewsWaitFor([&] { return ra.finished == 1 && rb.finished == 1; }));
    const QList<VxImageServerData*> finished = server.getFinishedRequests();
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0]->getImageSource(), b.get());
    EXPECT_EQ(finished[1]->getImageSource(), a.get());
    // Every copy was handed over before the request reported its end.
    EXPECT_EQ(viewsImageSizes(pa), (std::vector<std::string>{"200x100", "100x50"}));
    // The one reduced copy is 100 x 50; halving stops there since 50 is below 64.
    EXPECT_EQ(finished[1]->getReducedImages().size(), 1);
    EXPECT_FALSE(finished[1]->isWorking());
}

TEST(VxImageServer, UnreadableFilesEndWithoutAnImageAndTheQueueGoesOn)
{
    TempDir dir;
    {
        // A file whose contents cannot be read as an image.
        std::ofstream corrupt(dir.file("corrupt.tif"), std::ios::binary);
        corrupt << "II*\0garbage that is no directory at all";
    }
    ImageSourceFile missing;
    // Any exception from setFilename is ignored here; the test expects the failure to be reported
    // by the server's read instead.
    try {
        missing.setFilename(dir.file("missing.tif"));
    } catch (const Exception&) {
    }
    ImageSourceFile corrupt;
    try {
        corrupt.setFilename(dir.file("corrupt.tif"));
    } catch (const Exception&) {
    }
    auto good = viewsTiffSource(dir, "good.tif", viewsPatternImage(20, 10, 8));
    VxImageServer server;
    VxImageProxy pm, pc, pg;
    ViewsStatusRecorder rm, rc;
    pm.attach(&rm);
    pc.attach(&rc);
    for (VxImageProxy* p : {&pm, &pc, &pg})
        p->setImageServer(&server);
    pm.setImageSource(&missing);
    pc.setImageSource(&corrupt);
    pg.setImageSource(good.get());
    // The good file is set last; waiting for it shows the queue went on past the two failing
    // reads.
    ASSERT_TRUE(viewsWaitFor([&] { return serverHasFinished(server, good.get()); }));
    EXPECT_FALSE(pm.hasImage());
    EXPECT_FALSE(pc.hasImage());
    EXPECT_TRUE(pg.hasImage());
    EXPECT_EQ(rm.finished, 1);
    // Each failing proxy receives one status beginning with Cannot read, the path and a colon;
    // rfind at position 0 tests that prefix.
    ASSERT_EQ(rm.statuses.size(), 1u);
    EXPECT_EQ(rm.statuses[0].rfind("Cannot read " + dir.file("missing.tif") + ": ", 0), 0u)
        << rm.statuses[0];
    ASSERT_EQ(rc.statuses.size(), 1u);
    EXPECT_EQ(rc.statuses[0].rfind("Cannot read " + dir.file("corrupt.tif") + ": ", 0), 0u)
        << rc.statuses[0];
    // The failed request stays on the server, findable by its source and marked as failed.
    EXPECT_TRUE(server.findRequest(&missing)->hasFailed());
}

} // namespace
} // namespace voxira
