/*
 * Times writing and reading a stack file of 1000 slices and 5000 polygon items, and a parse-only
 * lower bound for that read. It also times reading a file of 300 image-backed slices and STL
 * export of 24 meshed models, at 1 and 8 threads. Fixtures are function-local statics, built on
 * first use and kept for the process. All files live in one temporary directory shared by every
 * benchmark. savedFile and imagesFile write their file once, so each read iteration parses the
 * same bytes.
 */
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/foundation/Parallel.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackExporter.h"
#include "core/stack/StackReader.h"
#include "core/stack/StackSlice.h"
#include "core/stack/StackWriter.h"
#include "tests/support/TempDir.h"

using namespace voxira;

namespace {

constexpr int sliceCount = 1000;
constexpr int itemCount = 5000;
constexpr int verticesPerItem = 100;

// The files of this program, removed at exit.
const voxira::testing::TempDir& benchDir()
{
    static const voxira::testing::TempDir dir;
    return dir;
}

// 1000 slices on one tiny shared TIFF and 50 000 polygons of 100 vertices spread over them.
const Stack& benchStack()
{
    // The unique_ptr is static, so the stack is built once and outlives every benchmark that asks
    // for it.
    static const std::unique_ptr<Stack> stack = [] {
        auto s = std::make_unique<Stack>();
        s->setName("bench");
        // One 4 x 3 8-bit TIFF backs all 1000 slices, keeping image cost out of the file timings.
        Image(4, 3, 8).save("tiny.tif", benchDir().path(), true);
        const std::string image = benchDir().file("tiny.tif");
        ImageSourceFile source;
        source.setFilename(image);
        for (int i = 0; i < sliceCount; ++i) {
            auto* slice = new StackSlice;
            slice->setName("slice" + std::to_string(i));
            slice->setStack(s.get());
            slice->setImageSource(source);
            s->addSlice(slice);
        }
        for (int m = 0; m < 10; ++m) {
            auto* model = new Model;
            model->setName("model" + std::to_string(m));
            s->addModel(model);
        }
        // Items are spread round-robin: item i goes to model i % 10 and slice i % 1000. That gives
        // each model 500 items and each slice 5.
        for (int i = 0; i < itemCount; ++i) {
            Vertices<int> v(2, verticesPerItem, verticesPerItem, 0);
            for (int k = 0; k < verticesPerItem; ++k) {
                // x stays within 100 to 999 and y within 100 to 799. For example, i = 0, k = 1
                // gives (137, 153).
                v.vertex(k)[0] = 100 + (k * 37 + i) % 900;
                v.vertex(k)[1] = 100 + (k * 53 + 7 * i) % 700;
            }
            auto* item = new ModelItem;
            item->setModel(s->getModel(i % 10));
            item->setSlice(s->getSlice(i % sliceCount));
            item->setVertices(v);
            item->attach();
        }
        return s;
    }();
    return *stack;
}

const std::string& savedFile()
{
    // Written once, on first use. A failed write throws, so the read benchmarks never run against
    // a missing file.
    static const std::string file = [] {
        const std::string name = benchDir().file("bench.sdf");
        if (!StackWriter().write(benchStack(), name)) throw std::runtime_error("write failed");
        return name;
    }();
    return file;
}

void BM_WriteStackFile(benchmark::State& state)
{
    const Stack& stack = benchStack();
    // The same file is overwritten on every iteration. The byte rate below uses the size of the
    // last write.
    const std::string name = benchDir().file("written.sdf");
    for (auto _ : state) {
        StackWriter writer;
        if (!writer.write(stack, name)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_WriteStackFile)->Unit(benchmark::kMillisecond);

void BM_ReadStackFile(benchmark::State& state)
{
    const std::string& name = savedFile();
    for (auto _ : state) {
        Stack stack;
        StackReader reader;
        // Any message from the reader also counts as a failed read, not only a false return or
        // hasFailed.
        if (!reader.read(stack, name) || reader.hasFailed() || !reader.getMessages().empty())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(stack.getNumModels());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_ReadStackFile)->Unit(benchmark::kMillisecond);

// A lower bound for any reader: the file read into memory at once and every number in it
// parsed with from_chars (integers, or reals where a "." or an exponent follows), nothing
// else. The ratio of the two reads is this time over the reader's.
void BM_ReadStackFileLowerBound(benchmark::State& state)
{
    const std::string& name = savedFile();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(name));
    std::int64_t numbers = 0;
    for (auto _ : state) {
        // A fresh buffer and a fresh file read on every iteration, so the disk read is part of the
        // bound.
        std::string text(size, '\0');
        std::ifstream in(name, std::ios::binary);
        in.read(text.data(), static_cast<std::streamsize>(size));
        const char* p = text.data();
        const char* const end = p + text.size();
        double sum = 0;
        numbers = 0;
        while (p != end) {
            // A number can start only at a digit or '-'. Every other byte is stepped over one at a
            // time.
            if ((*p >= '0' && *p <= '9') || *p == '-') {
                long long i = 0;
                std::from_chars_result r = std::from_chars(p, end, i);
                // Parsed as an integer first. If a '.' or 'e' follows, it is reparsed from the
                // same start as a double: "12.5" stops the integer at '.', then yields 12.5.
                if (r.ec == std::errc() && r.ptr != end && (*r.ptr == '.' || *r.ptr == 'e')) {
                    double d = 0;
                    r = std::from_chars(p, end, d);
                    sum += d;
                } else {
                    sum += static_cast<double>(i);
                }
                // A lone '-', or an integer too large for long long, is not counted, and the scan
                // moves on by one byte.
                if (r.ec == std::errc()) {
                    ++numbers;
                    p = r.ptr;
                    continue;
                }
            }
            ++p;
        }
        benchmark::DoNotOptimize(sum);
    }
    // The count of numbers from the last iteration.
    state.counters["numbers"] = static_cast<double>(numbers);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadStackFileLowerBound)->Unit(benchmark::kMillisecond);

// A stack file of 300 slices, each on a TIFF of its own (256 x 256, 8 bits), and no models:
// the read is the slices' header reads.
const std::string& imagesFile()
{
    // 300 separate 256 x 256 TIFFs, written once with the stack file.
    static const std::string file = [] {
        Stack s;
        s.setName("images");
        for (int i = 0; i < 300; ++i) {
            const std::string name = "image" + std::to_string(i) + ".tif";
            Image(256, 256, 8).save(name, benchDir().path(), true);
            ImageSourceFile source;
            source.setFilename(benchDir().file(name));
            auto* slice = new StackSlice;
            slice->setName("slice" + std::to_string(i));
            slice->setStack(&s);
            slice->setImageSource(source);
            s.addSlice(slice);
        }
        const std::string name = benchDir().file("images.sdf");
        if (!StackWriter().write(s, name)) throw std::runtime_error("write failed");
        return name;
    }();
    return file;
}

// Arg: threads.
void BM_ReadStackFileImages(benchmark::State& state)
{
    const std::string& name = imagesFile();
    ThreadCountScope scope(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Stack stack;
        StackReader reader;
        // The same failure rule as BM_ReadStackFile: any message skips the run.
        if (!reader.read(stack, name) || reader.hasFailed() || !reader.getMessages().empty())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(stack.getNumSlices());
    }
    // One item per slice, 300 per iteration.
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_ReadStackFileImages)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// A stack of 20 slices and 24 polygon models of 20 items each (100 vertices), meshed at
// 200 x 100 and written as STL. Arg: threads.
void BM_ExportStl(benchmark::State& state)
{
    static const std::unique_ptr<Stack> stack = [] {
        auto s = std::make_unique<Stack>();
        s->setName("export");
        s->setSliceSpacing(1.0f);
        // Rewrites the tiny.tif that benchStack also uses, with the same size and depth.
        Image(4, 3, 8).save("tiny.tif", benchDir().path(), true);
        ImageSourceFile source;
        source.setFilename(benchDir().file("tiny.tif"));
        for (int i = 0; i < 20; ++i) {
            auto* slice = new StackSlice;
            slice->setName("slice" + std::to_string(i));
            slice->setStack(s.get());
            slice->setImageSource(source);
            s->addSlice(slice);
            slice->setRelativePosition(1.0f);
        }
        for (int m = 0; m < 24; ++m) {
            auto* model = new Model;
            model->setName("model" + std::to_string(m));
            model->getProperties().setPrimitive(Primitive::Polygon);
            model->getProperties().setQuadMeshWidth(200);
            model->getProperties().setQuadMeshHeight(100);
            s->addModel(model);
            for (int i = 0; i < 20; ++i) {
                Vertices<int> v(2, verticesPerItem, verticesPerItem, 0);
                for (int k = 0; k < verticesPerItem; ++k) {
                    const double a = 6.283185307179586 * k / verticesPerItem;
                    // Model m is a ring of radius 100 + 10m plus a jitter of 0 to 4 around (500,
                    // 500). Model 0 spans radius 100 to 104 and model 23 spans 330 to 334, so
                    // neighbouring rings never meet.
                    const double r = 100 + 10 * m + (k * 7 + i) % 5;
                    v.vertex(k)[0] = 500 + static_cast<int>(r * std::cos(a));
                    v.vertex(k)[1] = 500 + static_cast<int>(r * std::sin(a));
                }
                auto* item = new ModelItem;
                item->setModel(model);
                item->setSlice(s->getSlice(i));
                item->setVertices(v);
                item->attach();
            }
        }
        return s;
    }();
    // The STL files go into one subdirectory and are overwritten on every iteration.
    const std::string directory = benchDir().file("stl");
    std::filesystem::create_directories(directory);
    ThreadCountScope scope(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The export should report one written model per model, 24 in all. Any other count skips
        // the run and names the count.
        const int written = StackExporter().export2AsciiSTL(*stack, directory, true);
        if (written != 24) state.SkipWithError(("export wrote " + std::to_string(written)).c_str());
    }
    state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_ExportStl)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace
