// The registration window's paint: building the composed image of two slices with the
// foreground turned. Run under xvfb-run with a 1280 x 1024 screen, where the canvas images
// come out 1024 x 819. (The principal-axes registration of full-size slices is measured in
// RegistrationBench.)
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/windows/registration/VxRegistrationCanvas.h"

namespace voxira {
namespace {

Image composeBenchImage(int cols, int rows, int seed)
{
    Image image(cols, rows, 8);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            image.getLines()[y][x] = static_cast<unsigned char>((x * 3 + y * 5 + seed) % 251);
    return image;
}

// Two 1024 x 819 slices on a canvas, the foreground turned by 20 degrees.
struct ComposeBenchScene {
    QTemporaryDir dir;
    Stack stack;
    VxRegistrationCanvas canvas{nullptr};

    ComposeBenchScene()
    {
        for (int i = 0; i < 2; ++i) {
            const std::string name = "s" + std::to_string(i) + ".tif";
            composeBenchImage(1024, 819, i * 17).save(name, dir.path().toStdString(), true);
            auto* slice = new StackSlice;
            ImageSourceFile source;
            source.setFilename(dir.filePath(QString::fromStdString(name)).toStdString());
            slice->setImageSource(source);
            slice->setStack(&stack);
            stack.addSlice(slice);
        }
        const QSize largest = canvas.maximumImageSize();
        canvas.resize(largest.width() + 20, largest.height() + 20);
        canvas.show();
        canvas.setSlice(stack.getSlice(1));
        Registration turn;
        turn.setAngle(20.0f);
        canvas.setRegistration(turn);
    }
    void count(benchmark::State& state) const
    {
        const QRect f = canvas.getForegroundConverter().getModel();
        state.counters["cols"] = f.width();
        state.counters["rows"] = f.height();
        state.SetItemsProcessed(state.iterations() * f.width() * f.height());
    }
};

void BM_ComposeTurnedSlices(benchmark::State& state)
{
    ComposeBenchScene scene;
    for (auto _ : state) {
        scene.canvas.composeImages();
        benchmark::DoNotOptimize(scene.canvas.getComposedImage().constBits());
    }
    scene.count(state);
}
BENCHMARK(BM_ComposeTurnedSlices)->Unit(benchmark::kMillisecond);

// The whole paint (composition, drawing, items and outline), rendered into a pixmap.
void BM_PaintTurnedSlices(benchmark::State& state)
{
    ComposeBenchScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.canvas.grab());
    scene.count(state);
}
BENCHMARK(BM_PaintTurnedSlices)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace voxira
