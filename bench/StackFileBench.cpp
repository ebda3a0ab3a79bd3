#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/geometry/Vertices.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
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
    static const std::unique_ptr<Stack> stack = [] {
        auto s = std::make_unique<Stack>();
        s->setName("bench");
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
        for (int i = 0; i < itemCount; ++i) {
            Vertices<int> v(2, verticesPerItem, verticesPerItem, 0);
            for (int k = 0; k < verticesPerItem; ++k) {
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
        std::string text(size, '\0');
        std::ifstream in(name, std::ios::binary);
        in.read(text.data(), static_cast<std::streamsize>(size));
        const char* p = text.data();
        const char* const end = p + text.size();
        double sum = 0;
        numbers = 0;
        while (p != end) {
            if ((*p >= '0' && *p <= '9') || *p == '-') {
                long long i = 0;
                std::from_chars_result r = std::from_chars(p, end, i);
                if (r.ec == std::errc() && r.ptr != end && (*r.ptr == '.' || *r.ptr == 'e')) {
                    double d = 0;
                    r = std::from_chars(p, end, d);
                    sum += d;
                } else {
                    sum += static_cast<double>(i);
                }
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
    state.counters["numbers"] = static_cast<double>(numbers);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadStackFileLowerBound)->Unit(benchmark::kMillisecond);

} // namespace
