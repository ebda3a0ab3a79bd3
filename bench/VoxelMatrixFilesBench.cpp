/*
 * Compares VoxelMatrix<float> loading and saving with plain fread and fwrite of the same bytes,
 * each into reused and fresh storage. Every file lives in the one temporary directory from
 * benchDir, and savedFile writes a 256^3 volume there on first use; the fread and fwrite variants
 * take that file's size and content. Throughput is reported in bytes of that file per second.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/imaging/VoxelMatrix.h"

using namespace voxira;

namespace {

constexpr int side = 256;

// A directory for the files of this program, removed at exit.
class BenchDir {
public:
    BenchDir()
    {
        // mkdtemp rewrites the trailing XXXXXX in the buffer itself, so the pattern needs writable
        // storage ending in exactly six X.
        std::string pattern = (std::filesystem::temp_directory_path() / "vmbench-XXXXXX").string();
        // On failure mkdtemp returns null and no directory exists, so construction throws.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~BenchDir()
    {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor
        // run at program exit.
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

const BenchDir& benchDir()
{
    // Created on first use and destroyed at exit, which removes the directory with every file in
    // it.
    static const BenchDir dir;
    return dir;
}

VoxelMatrix<float> volume()
{
    // 256^3 floats: 16777216 voxels, 64 MiB of data.
    VoxelMatrix<float> v(side, side, side);
    for (int k = 0; k < side; ++k)
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                v(i, j, k) = static_cast<float>(i - j + 3 * k) / 7;
    return v;
}

// The saved volume, written once.
const std::string& savedFile()
{
    static const std::string file = [] {
        const std::string name = benchDir().file("volume.vm");
        volume().save(name, true);
        return name;
    }();
    return file;
}

std::size_t fileBytes()
{
    return static_cast<std::size_t>(std::filesystem::file_size(savedFile()));
}

// Loads into the same volume each time, so that its storage is reused.
void load(benchmark::State& state)
{
    const std::string& file = savedFile();
    VoxelMatrix<float> v;
    for (auto _ : state) {
        v.load(file);
        benchmark::DoNotOptimize(v(0, 0, 0));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(fileBytes()));
}

// One fread of the whole file into a buffer that is reused.
void loadWithFread(benchmark::State& state)
{
    const std::string& file = savedFile();
    const std::size_t bytes = fileBytes();
    // The () zero-fills the buffer, so its pages are touched before timing, unlike
    // loadFreshWithFread, which allocates inside the loop.
    std::unique_ptr<char[]> buffer(new char[bytes]());
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        // A missing file or short read skips the run with an error; the file is closed only if it
        // was opened.
        if (!f || std::fread(buffer.get(), 1, bytes, f) != bytes) state.SkipWithError("fread");
        if (f) std::fclose(f);
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes));
}

// Both again into fresh storage, as when a file is opened.
void loadFresh(benchmark::State& state)
{
    const std::string& file = savedFile();
    for (auto _ : state) {
        const VoxelMatrix<float> v(file);
        benchmark::DoNotOptimize(v(0, 0, 0));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(fileBytes()));
}

void loadFreshWithFread(benchmark::State& state)
{
    const std::string& file = savedFile();
    const std::size_t bytes = fileBytes();
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[bytes]);
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f || std::fread(buffer.get(), 1, bytes, f) != bytes) state.SkipWithError("fread");
        if (f) std::fclose(f);
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes));
}

void save(benchmark::State& state)
{
    const VoxelMatrix<float> v = volume();
    const std::string file = benchDir().file("saved.vm");
    for (auto _ : state)
        v.save(file, true);
    // Reports the size of volume.vm, which savedFile wrote from the same volume with the same save
    // call.
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(fileBytes()));
}

// The same bytes with one fwrite, then fflush and fsync.
void saveWithFwrite(benchmark::State& state)
{
    const std::string& source = savedFile();
    const std::size_t bytes = fileBytes();
    std::unique_ptr<char[]> buffer(new char[bytes]);
    std::FILE* in = std::fopen(source.c_str(), "rb");
    // The source is read once outside the timed loop, so each iteration times only opening,
    // writing, flushing and syncing.
    const bool read = in && std::fread(buffer.get(), 1, bytes, in) == bytes;
    if (in) std::fclose(in);
    if (!read) state.SkipWithError("fread");
    const std::string file = benchDir().file("written.vm");
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        // fflush hands the stdio buffer to the system and fsync then asks for it on the storage
        // device; any failing step skips the run.
        if (!f || std::fwrite(buffer.get(), 1, bytes, f) != bytes || std::fflush(f) != 0 ||
            ::fsync(::fileno(f)) != 0)
            state.SkipWithError("fwrite");
        if (f) std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes));
}

} // namespace

BENCHMARK(load)->Unit(benchmark::kMillisecond);
BENCHMARK(loadWithFread)->Unit(benchmark::kMillisecond);
BENCHMARK(loadFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(loadFreshWithFread)->Unit(benchmark::kMillisecond);
BENCHMARK(save)->Unit(benchmark::kMillisecond);
BENCHMARK(saveWithFwrite)->Unit(benchmark::kMillisecond);
