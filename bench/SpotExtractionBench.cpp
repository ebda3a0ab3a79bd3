// Spot extraction, stage by stage: the volume of a stack of eight 2048 x 2048 16-bit TIFF
// sections, the default filter chain on a 256^3 volume of synthetic spots, one threshold
// preview on a 2048 x 2048 plane, and the labelling and the models of about 2000 spots in both
// representations, added to a stack.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/analysis/SpotExtraction.h"
#include "core/foundation/Parallel.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"

namespace voxira {
namespace {

// Side of the cubic synthetic volume: 256^3 voxels, about 16.8 million.
constexpr int spotBenchSide = 256;
// Each axis is cut into cells of 20 voxels with one spot per cell: 256 / 20 gives 12 whole cells
// and a 16-voxel remainder. The last cell's centre at 250 still holds a radius-4 ball, which spans
// 246 to 254.
constexpr int spotBenchSpacing = 20; // 13^3 = 2197 spots

// Sets Mvoxel/s as an iteration-invariant rate. Google Benchmark multiplies the value by the
// iterations and divides by the elapsed time. For the 256^3 volume the value is about 16.8, so one
// iteration taking 0.5 s reports about 33.6 Mvoxel/s.
void spotBenchVoxels(benchmark::State& state, const VoxelMatrix<double>& v)
{
    const double voxels = static_cast<double>(v.getRows()) * v.getCols() * v.getPlanes();
    state.counters["Mvoxel/s"] =
        benchmark::Counter(voxels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// Bright balls of radius 2 to 4 on a noisy background, 0..255.
const VoxelMatrix<double>& spotBenchVolume()
{
    // Built on the first call only and then shared by every benchmark in the file, so its cost
    // falls on whichever benchmark asks first.
    static const VoxelMatrix<double> volume = [] {
        const int n = spotBenchSide;
        VoxelMatrix<double> v(n, n, n);
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    // The offsets from the cell centre run from -10 to 9, so each ball sits at
                    // index 10 of its cell.
                    const int di = i % spotBenchSpacing - 10, dj = j % spotBenchSpacing - 10,
                              dk = k % spotBenchSpacing - 10;
                    // The radius cycles 2, 3, 4 with the cell's row and column index and does not
                    // depend on the plane.
                    const int r = 2 + (i / spotBenchSpacing + j / spotBenchSpacing) % 3;
                    const bool inside = di * di + dj * dj + dk * dk <= r * r;
                    // Inside voxels get 200 and outside voxels 20, each plus a ripple in [0, 11).
                    // Inside values stay at or above 200 and outside values below 31, so the 150
                    // cut in spotBenchBinary separates them exactly.
                    v(i, j, k) = (inside ? 200.0 : 20.0) + std::fmod(i * 7.0 + j * 3.0 + k, 11.0);
                }
        return v;
    }();
    return volume;
}

// The spots as the threshold leaves them: 255 inside, 0 outside.
const VoxelMatrix<double>& spotBenchBinary()
{
    static const VoxelMatrix<double> binary = [] {
        // Copies the shared volume and thresholds the copy, leaving spotBenchVolume untouched.
        VoxelMatrix<double> v = spotBenchVolume();
        const int n = spotBenchSide;
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    v(i, j, k) = v(i, j, k) >= 150.0 ? 255.0 : 0.0;
        return v;
    }();
    return binary;
}

// Args: none. Eight 16-bit sections, channel 0.
void BM_SpotStackVolume(benchmark::State& state)
{
    // One directory under the system temp path, created once per process.
    static const std::string dir = [] {
        const std::string d =
            (std::filesystem::temp_directory_path() / "voxira-spot-bench").string();
        std::filesystem::create_directories(d);
        return d;
    }();
    Stack stack;
    stack.setSliceSpacing(1.0f);
    for (int s = 0; s < 8; ++s) {
        const std::string name = "section" + std::to_string(s) + ".tif";
        // A section is written only when its file is absent, so later runs reuse sections left by
        // an earlier run.
        if (!std::filesystem::exists(dir + "/" + name)) {
            Image image(2048, 2048, 16);
            // Fills the image's data as one run of 2048 * 2048 16-bit samples with the pattern (p
            // * 37 + s * 101) mod 65536.
            auto* data = reinterpret_cast<unsigned short*>(image.getData());
            for (long p = 0; p < 2048L * 2048L; ++p)
                data[p] = static_cast<unsigned short>((p * 37 + s * 101) % 65536);
            image.save(name, dir, true);
        }
        ImageSourceFile source;
        source.setFilename(dir + "/" + name);
        auto* slice = new StackSlice;
        slice->setStack(&stack);
        slice->setImageSource(source);
        slice->setRelativePosition(1.0f);
        stack.addSlice(slice);
    }
    VoxelMatrix<double> v;
    for (auto _ : state) {
        // Each iteration assembles channel 0 of all eight sections into a fresh volume of 2048 *
        // 2048 * 8, about 33.6 million voxels.
        v = stack.getVoxelMatrix<double>(0);
        benchmark::DoNotOptimize(v(0, 0, 0));
    }
    spotBenchVoxels(state, v);
}
BENCHMARK(BM_SpotStackVolume)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg: the stage of the default chain (0 median r 1, 1 spherical erosion R 3, 2 spherical
// dilatation R 3, 3 top-hat difference, 4 isotropy R 4).
void BM_SpotChainStage(benchmark::State& state)
{
    const int stage = static_cast<int>(state.range(0));
    SpotExtraction extraction;
    MedianFilter<double> median;
    median.setRadius(1);
    // One radius-3 ball serves both the erosion and the dilatation.
    const VoxelMatrix<double> ball = SpotExtraction::makeSphericalElement(3);
    VoxelMatrixErosion<double> erosion;
    erosion.setStructElt(ball);
    VoxelMatrixDilatation<double> dilatation;
    dilatation.setStructElt(ball);
    IsotropyFilter<double> isotropy;
    isotropy.setRadius(4);
    const VoxelMatrix<double>& input = spotBenchVolume();
    VoxelMatrix<double> opened;
    // Only stage 3 needs the opened volume (erosion, then dilatation). It is computed once here,
    // outside the timing, so that stage times only the subtraction.
    if (stage == 3) {
        opened = input;
        erosion.apply(opened);
        dilatation.apply(opened);
    }
    VoxelMatrix<double> volume;
    for (auto _ : state) {
        // The copy of the input is kept out of the time. Each stage works on volume in place and
        // needs a fresh input on every iteration.
        state.PauseTiming();
        volume = input;
        state.ResumeTiming();
        switch (stage) {
        case 0:
            extraction.medianFilter(median, volume);
            break;
        case 1:
            extraction.erode(erosion, volume);
            break;
        case 2:
            extraction.dilate(dilatation, volume);
            break;
        case 3: {
            // The timed work here is a copy, the subtraction of the opened volume, and a swap that
            // leaves the difference in volume.
            VoxelMatrix<double> copy(volume);
            copy -= opened;
            volume.swap(copy);
            break;
        }
        // Arg 4, or any value outside 0 to 3, runs the isotropy filter.
        default:
            extraction.isotropyFilter(isotropy, volume);
            break;
        }
        benchmark::DoNotOptimize(volume(0, 0, 0));
    }
    spotBenchVoxels(state, input);
}
// DenseRange gives five runs, args 0 to 4, each with a single iteration.
BENCHMARK(BM_SpotChainStage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// One preview of a threshold on a 2048 x 2048 plane with about a tenth of its pixels kept.
void BM_SpotThresholdPreview(benchmark::State& state)
{
    VoxelMatrix<double> plane(2048, 2048, 1);
    // Values run from 0 to 99 with no bias, so the cut at 90 keeps values 90 to 99, roughly a
    // tenth of the 4.2 million pixels.
    for (int i = 0; i < 2048; ++i)
        for (int j = 0; j < 2048; ++j)
            plane(i, j, 0) = (i * 31 + j * 17) % 100;
    for (auto _ : state) {
        // Passes the plane's single slice.
        std::unique_ptr<Vertices<int>> kept = SpotExtraction::pixelsAtLeast(plane[0], 90);
        benchmark::DoNotOptimize(kept.get());
    }
    spotBenchVoxels(state, plane);
}
BENCHMARK(BM_SpotThresholdPreview)->Unit(benchmark::kMillisecond);

void BM_SpotLabelling(benchmark::State& state)
{
    SpotExtraction extraction;
    ComponentLabelling<double> labelling;
    VoxelMatrix<double> volume;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each labelling starts from an untouched copy of the binary volume, and the copy is
        // excluded from the time.
        volume = spotBenchBinary();
        state.ResumeTiming();
        n = extraction.labelComponents(labelling, volume);
    }
    // The component count from the last iteration, expected near 2197 from the cell layout.
    state.counters["spots"] = n;
    spotBenchVoxels(state, spotBenchBinary());
}
BENCHMARK(BM_SpotLabelling)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg: 0 point sets, 1 equivalent spheres. The models and items, then their place in a stack.
void BM_SpotAddSpots(benchmark::State& state)
{
    SpotExtraction extraction;
    // The third flag follows the arg: 0 gives point sets, 1 gives equivalent spheres.
    extraction.setModels("spot", true, state.range(0) == 1);
    // Labelled once outside the loop, so only model building and insertion are timed.
    VoxelMatrix<double> labelled = spotBenchBinary();
    const int n = extraction.labelComponents(labelled);
    Vector<float> calibration(3);
    calibration[0] = calibration[1] = calibration[2] = 1.0f;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh stack of 256 empty slices, one per plane, so spot.plane can index a slice
        // directly. It is built with the timing paused.
        auto stack = std::make_unique<Stack>();
        for (int k = 0; k < spotBenchSide; ++k) {
            auto* slice = new StackSlice;
            slice->setStack(stack.get());
            stack->addSlice(slice);
        }
        state.ResumeTiming();
        SpotExtraction::Spots spots = extraction.makeSpots(labelled, n, spotBenchSide, calibration);
        std::vector<Model*> added;
        for (std::unique_ptr<Model>& model : spots.models) {
            added.push_back(model.get());
            // Ownership passes from the unique_ptr to the stack. The raw pointers in added, in the
            // same order, let spot.model pick its model.
            stack->addModel(model.release());
        }
        for (const SpotExtraction::SpotItem& spot : spots.items)
            extraction.attachItem(spot, added[static_cast<std::size_t>(spot.model)],
                                  stack->getSlice(spot.plane));
        // Destroying the stack, with its models and items, is left out of the time.
        state.PauseTiming();
        stack.reset();
        state.ResumeTiming();
    }
    state.counters["spots"] = n;
    spotBenchVoxels(state, labelled);
}
BENCHMARK(BM_SpotAddSpots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg: threads. The point-set spots of the labelled volume alone, plane by plane.
void BM_SpotMakePointSpots(benchmark::State& state)
{
    SpotExtraction extraction;
    extraction.setModels("spot", true, false);
    VoxelMatrix<double> labelled = spotBenchBinary();
    const int n = extraction.labelComponents(labelled);
    Vector<float> calibration(3);
    calibration[0] = calibration[1] = calibration[2] = 1.0f;
    // The arg is the thread count. The scope lives through the loop, so the runs at 1 and 8
    // threads compare the same work.
    ThreadCountScope scope(static_cast<int>(state.range(0)));
    std::size_t items = 0;
    for (auto _ : state) {
        const SpotExtraction::Spots spots =
            extraction.makeSpots(labelled, n, spotBenchSide, calibration);
        items = spots.items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
    spotBenchVoxels(state, labelled);
}
BENCHMARK(BM_SpotMakePointSpots)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace voxira
