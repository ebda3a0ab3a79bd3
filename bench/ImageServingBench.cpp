// Serving slice images: reading and reducing in the worker threads, the hand-over to a second
// view of a finished request, fitting to a thumbnail, and drawing with OpenGL. Run under
// xvfb-run: the drawing needs a display with OpenGL.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <GL/gl.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxImageResizer.h"
#include "gui/shell/VxImageServer.h"
#include "gui/shell/VxImageServerData.h"
#include "gui/views/VxImageWidgetCanvas.h"

namespace voxira {
namespace {

constexpr int servingSide = 2048;

Image servingImage(int depth)
{
    Image image(servingSide, servingSide, depth);
    unsigned char* data = image.getData();
    const long bytes = image.getSize();
    for (long k = 0; k < bytes; ++k)
        data[k] = static_cast<unsigned char>((k * 7 + k / 4099) % 251);
    return image;
}

// One TIFF file per depth, written once.
const ImageSourceFile& servingSource(int depth)
{
    static QTemporaryDir dir;
    static std::map<int, std::unique_ptr<ImageSourceFile>> sources;
    auto& source = sources[depth];
    if (!source) {
        const std::string name = "slice" + std::to_string(depth) + ".tif";
        servingImage(depth).save(name, dir.path().toStdString(), true);
        source = std::make_unique<ImageSourceFile>();
        source->setFilename(dir.path().toStdString() + "/" + name);
    }
    return *source;
}

template <class F> void servingPumpUntil(F done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

bool servingFinished(const VxImageServer& server)
{
    return !server.getFinishedRequests().isEmpty();
}

// Time from asking for the image to its first arrival, and to the request's end.
void BM_ServeUncached(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const ImageSource& source = servingSource(depth);
    double firstImage = 0;
    long long held = 0;
    for (auto _ : state) {
        VxImageServer server;
        VxImageProxy proxy;
        proxy.setImageServer(&server);
        QElapsedTimer timer;
        timer.start();
        proxy.setImageSource(&source);
        servingPumpUntil([&] { return proxy.hasImage(); });
        firstImage += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        servingPumpUntil([&] { return servingFinished(server); });
        held = server.getFinishedRequests().first()->getByteCount();
        proxy.reset();
    }
    state.counters["first_image_s"] =
        benchmark::Counter(firstImage, benchmark::Counter::kAvgIterations);
    state.counters["bytes_held"] = static_cast<double>(held);
}
BENCHMARK(BM_ServeUncached)->Arg(8)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime();

// A second view of a finished request: the image is handed over at once.
void BM_ServeCached(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const ImageSource& source = servingSource(depth);
    VxImageServer server;
    VxImageProxy first;
    first.setImageServer(&server);
    first.setImageSource(&source);
    servingPumpUntil([&] { return servingFinished(server); });
    for (auto _ : state) {
        VxImageProxy second;
        second.setImageServer(&server);
        second.setImageSource(&source);
        benchmark::DoNotOptimize(second.hasImage());
    }
    first.reset();
}
BENCHMARK(BM_ServeCached)->Arg(8)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

// The thumbnail fit, run in the calling thread.
void BM_FitTo256(benchmark::State& state)
{
    const Image source = servingImage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Image image(source);
        state.ResumeTiming();
        VxImageResizer resizer;
        resizer.setImage(&image);
        resizer.setSize(QSize(256, 256));
        resizer.run();
        benchmark::DoNotOptimize(image.getData());
    }
}
BENCHMARK(BM_FitTo256)->Arg(8)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

// Drawing a served 8-bit slice at a zoom into a 1024 x 1024 canvas.
void BM_DrawImage(benchmark::State& state)
{
    const float zoom = state.range(0) == 100 ? 1.0f : 0.25f;
    VxImageServer server;
    VxImageWidgetCanvas canvas;
    canvas.resize(1024, 1024);
    canvas.show();
    if (!QTest::qWaitForWindowExposed(&canvas)) {
        state.SkipWithError("no display");
        return;
    }
    VxImageProxy& proxy = *canvas.getImageProxy();
    proxy.setImageServer(&server);
    proxy.setImageSource(&servingSource(8));
    servingPumpUntil([&] { return servingFinished(server); });
    canvas.setBestFit(false, true);
    canvas.setZoomFactor(zoom);
    canvas.makeCurrent();
    for (auto _ : state) {
        canvas.setupView();
        canvas.drawImage();
        glFinish();
    }
    canvas.doneCurrent();
    proxy.reset();
}
BENCHMARK(BM_DrawImage)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace voxira
