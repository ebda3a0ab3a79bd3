// Drawing the item overlay of a slice view: 200 contours of 500 vertices and a set of 2000
// points over a 2048 x 2048 slice, seen through a 1024 x 1024 canvas at zoom 0.25, 1 and 4,
// with Qt's raster engine (into an image) and with its OpenGL engine (into a framebuffer
// object, as on the canvas: through the canvas's item layer, and each shape drawn directly by the
// engine). Run under xvfb-run: the OpenGL cases need a display. The OpenGL frame starts with a
// clear, as the canvas's frame does.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
#include <QPainter>

#include <cmath>
#include <memory>

#include "core/geometry/Vertices.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/views/VxSliceWidgetCanvas.h"

namespace voxira {
namespace {

constexpr int overlaySide = 2048;
constexpr int overlayView = 1024;

Vector<int> overlayPoint(int x, int y)
{
    Vector<int> p(2);
    p[0] = x;
    p[1] = y;
    return p;
}

// The slice, its two models and its items, built once.
struct OverlayScene {
    OverlayScene()
    {
        contours.getProperties().setPrimitive(Primitive::Polygon);
        points.getProperties().setPrimitive(Primitive::Polypoint);
        points.getProperties().setTransparency(128.0f);
        for (int c = 0; c < 200; ++c) {
            const double cx = 100 + (c * 397) % 1848;
            const double cy = 100 + (c * 211) % 1848;
            const double r = 20 + c % 80;
            Vertices<int> v(2, 0, 500, 100);
            for (int k = 0; k < 500; ++k) {
                const double a = 2 * M_PI * k / 500;
                v.appendVertex(overlayPoint(static_cast<int>(cx + r * std::cos(a)),
                                            static_cast<int>(cy + r * std::sin(a))));
            }
            addItem(&contours, v);
        }
        Vertices<int> v(2, 0, 2000, 100);
        for (int k = 0; k < 2000; ++k)
            v.appendVertex(overlayPoint((k * 1031) % overlaySide, (k * 577) % overlaySide));
        addItem(&points, v);
    }
    ~OverlayScene() { slice.reset(); }
    void addItem(Model* model, const Vertices<int>& v)
    {
        auto* item = new ModelItem;
        item->setModel(model);
        item->setSlice(slice.get());
        item->setVertices(v);
        item->getSelection().select(true, 0, false);
        item->attach();
    }

    Model contours;
    Model points;
    std::unique_ptr<StackSlice> slice = std::make_unique<StackSlice>();
};

OverlayScene& overlayScene()
{
    static OverlayScene scene;
    return scene;
}

// A canvas at the zoom, its view centred on the slice.
void overlaySetUp(VxSliceWidgetCanvas& canvas, float zoom)
{
    canvas.resize(overlayView, overlayView);
    canvas.getImageProxy()->setSize(QSize(overlaySide, overlaySide));
    canvas.setBestFit(false, true);
    canvas.setZoomFactor(zoom);
    canvas.centerOn(QPoint(overlaySide / 2, overlaySide / 2));
}

float overlayZoom(const benchmark::State& state)
{
    return static_cast<float>(state.range(0)) / 100.0f;
}

void BM_OverlayRaster(benchmark::State& state)
{
    VxSliceWidgetCanvas canvas;
    overlaySetUp(canvas, overlayZoom(state));
    QImage image(overlayView, overlayView, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        painter.setTransform(canvas.imageTransform());
        canvas.drawItems(*overlayScene().slice, painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_OverlayRaster)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// The frame through OpenGL: direct draws each shape with Qt's OpenGL engine, layer is the
// canvas's own path (the items drawn by the raster engine into a layer, then its inked tiles).
template <bool layer> void overlayOpenGL(benchmark::State& state)
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    {
        QOpenGLFramebufferObject target(overlayView, overlayView,
                                        QOpenGLFramebufferObject::CombinedDepthStencil);
        target.bind();
        QOpenGLPaintDevice device(overlayView, overlayView);
        VxSliceWidgetCanvas canvas;
        overlaySetUp(canvas, overlayZoom(state));
        QOpenGLFunctions* f = context.functions();
        auto frame = [&] {
            f->glViewport(0, 0, overlayView, overlayView);
            const QColor gray(Qt::darkGray);
            f->glClearColor(static_cast<float>(gray.redF()), static_cast<float>(gray.greenF()),
                            static_cast<float>(gray.blueF()), 1.0f);
            f->glClear(GL_COLOR_BUFFER_BIT);
            if (layer) {
                canvas.paintItems(*overlayScene().slice);
            } else {
                QPainter painter(&device);
                painter.setTransform(canvas.imageTransform());
                canvas.drawItems(*overlayScene().slice, painter);
                painter.end();
            }
            f->glFinish();
        };
        // The first frame compiles the engine's shaders.
        frame();
        for (auto _ : state)
            frame();
        target.release();
    }
    context.doneCurrent();
}

void BM_OverlayOpenGL(benchmark::State& state)
{
    overlayOpenGL<true>(state);
}
BENCHMARK(BM_OverlayOpenGL)
    ->Arg(25)
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OverlayOpenGLDirect(benchmark::State& state)
{
    overlayOpenGL<false>(state);
}
BENCHMARK(BM_OverlayOpenGLDirect)
    ->Arg(25)
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace voxira
