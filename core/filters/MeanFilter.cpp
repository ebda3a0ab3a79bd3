#include "core/filters/MeanFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "core/foundation/Parallel.h"

#include "core/imaging/Image.h"
#include "core/imaging/ImageConversion.h"

namespace voxira {

namespace {

// The samples of an image row: bytes (8, 24 and 32 bits) or host-order 16-bit samples.
struct ByteSamples {
    static constexpr std::int64_t largest = 255;
    static constexpr std::size_t bytes = 1;
    static unsigned load(const unsigned char* row, std::size_t i) { return row[i]; }
    static void store(unsigned char* row, std::size_t i, unsigned v)
    {
        row[i] = static_cast<unsigned char>(v);
    }
};

struct WordSamples {
    static constexpr std::int64_t largest = 65535;
    static constexpr std::size_t bytes = 2;
    static unsigned load(const unsigned char* row, std::size_t i)
    {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        return v;
    }
    static void store(unsigned char* row, std::size_t i, unsigned v)
    {
        const auto s = static_cast<std::uint16_t>(v);
        std::memcpy(row + 2 * i, &s, 2);
    }
};

// Truncating division of a non-negative sum by a fixed divisor through one multiplication.
// The quotient is a sample (below 2^16) and the sum below 2^48, so the error of the product
// stays far below the distance 0.5 / divisor of (sum + 0.5) / divisor to the next integer.
class Divider {
public:
    explicit Divider(std::int64_t divisor) : inverse_(1.0 / static_cast<double>(divisor)) {}
    template <class Acc> unsigned operator()(Acc sum) const
    {
        return static_cast<unsigned>((static_cast<double>(sum) + 0.5) * inverse_);
    }

private:
    double inverse_;
};

// Rows per piece of a pass over rows of `samples` samples with half-width r: sixteen windows
// at least, so that the 2r rows of sums a piece takes before its first output stay few beside
// the rows it sums.
inline int bandRows(std::int64_t r, std::size_t samples)
{
    const std::int64_t windows = 16 * (2 * r + 1);
    const std::int64_t elements =
        static_cast<std::int64_t>(32768 / std::max<std::size_t>(samples, 1));
    return static_cast<int>(std::min<std::int64_t>(std::max(windows, elements), INT32_MAX));
}

// The rows of an image as they were before a pass in bands of `band` rows wrote any: a band
// reads the rows within r of its ends from a copy taken first, since the next band may have
// written them; its own other rows it reads before it writes them.
class BandRows {
public:
    BandRows(unsigned char* const* lines, int rows, std::size_t rowBytes, std::int64_t r, int band)
        : rows_(lines, lines + rows)
    {
        std::vector<int> copied;
        int next = 0;
        for (std::int64_t b = band; b < rows; b += band) {
            const int first = static_cast<int>(std::max<std::int64_t>(b - r, next));
            const int last = static_cast<int>(std::min<std::int64_t>(rows, b + r));
            for (int y = first; y < last; ++y)
                copied.push_back(y);
            next = std::max(next, last);
        }
        copy_.resize(copied.size() * rowBytes);
        for (std::size_t k = 0; k < copied.size(); ++k) {
            unsigned char* row = copy_.data() + k * rowBytes;
            std::memcpy(row, lines[copied[k]], rowBytes);
            rows_[copied[k]] = row;
        }
    }
    const unsigned char* operator[](int y) const { return rows_[y]; }

private:
    std::vector<const unsigned char*> rows_;
    std::vector<unsigned char> copy_;
};

// The box filter of all channels of an image whose rows hold `samples` interleaved samples of
// `channels` channels. Acc holds the row and column sums; rows of row sums are kept only for
// the 2r + 1 rows of the window.
template <class Sample, class Acc> class BoxFilter {
public:
    BoxFilter(Image& image, int channels, std::int64_t radius, bool contiguous)
        : lines_(image.getLines()), rows_(image.getRows()), cols_(image.getCols()),
          channels_(channels), samples_(static_cast<std::size_t>(cols_) * channels), r_(radius),
          w_(2 * radius + 1), contiguous_(contiguous)
    {
    }

    void run()
    {
        const bool rowInterior = cols_ >= w_;
        const bool colInterior = rows_ >= w_;
        if (!rowInterior && !colInterior) return; // only corners: nothing changes
        const int band = bandRows(r_, samples_);
        const std::size_t count = static_cast<std::size_t>(rows_);
        if (!colInterior) {
            Parallel::forRanges(count, static_cast<std::size_t>(band),
                                [&](std::size_t first, std::size_t last) {
                                    horizontalOnly(static_cast<int>(first), static_cast<int>(last));
                                });
            return;
        }
        // Bands of output rows, each with sums lent to it.
        const BandRows source(lines_, rows_, samples_ * Sample::bytes, r_, band);
        ScratchPool<Sums> pool;
        Parallel::forRanges(
            count, static_cast<std::size_t>(band), [&](std::size_t first, std::size_t last) {
                if (!rowInterior) {
                    verticalOnly(source, static_cast<int>(first), static_cast<int>(last));
                } else {
                    const auto sums = pool.take();
                    both(source, static_cast<int>(first), static_cast<int>(last), *sums);
                }
            });
    }

private:
    // The rows of row sums of a band's window, in one block or apart, and its column sums.
    struct Sums {
        std::vector<Acc> block;
        std::vector<std::vector<Acc>> arrays;
        std::vector<Acc> t;
    };

    // Sums of the row windows, w times the sample at the border columns.
    void rowSums(const unsigned char* src, Acc* h) const
    {
        const int r = static_cast<int>(r_);
        const Acc w = static_cast<Acc>(w_);
        // The channel count as a constant where it is one of the usual ones.
        switch (channels_) {
        case 1:
            channelSums(src, h, 1, cols_, r, w);
            break;
        case 3:
            channelSums(src, h, 3, cols_, r, w);
            break;
        case 4:
            channelSums(src, h, 4, cols_, r, w);
            break;
        default:
            channelSums(src, h, channels_, cols_, r, w);
            break;
        }
    }

    static inline __attribute__((always_inline)) void
    channelSums(const unsigned char* __restrict src, Acc* __restrict h, const int channels,
                const int cols, const int r, const Acc w)
    {
        for (int c = 0; c < channels; ++c) {
            const std::size_t ch = static_cast<std::size_t>(channels);
            for (int x = 0; x < r; ++x) {
                const std::size_t i = x * ch + c;
                h[i] = w * static_cast<Acc>(Sample::load(src, i));
            }
            for (int x = cols - r; x < cols; ++x) {
                const std::size_t i = x * ch + c;
                h[i] = w * static_cast<Acc>(Sample::load(src, i));
            }
            Acc s = 0;
            for (int x = 0; x < 2 * r; ++x)
                s += Sample::load(src, x * ch + c);
            for (int x = r; x < cols - r; ++x) {
                s += Sample::load(src, (x + r) * ch + c);
                h[x * ch + c] = s;
                s -= Sample::load(src, (x - r) * ch + c);
            }
        }
    }

    // One output row: the entering sums added, the means stored, the leaving ones taken off.
    static void storeMeans(unsigned char* __restrict dst, Acc* __restrict t,
                           const Acc* __restrict in, const Acc* __restrict out, std::size_t n,
                           const Divider divider)
    {
        for (std::size_t i = 0; i < n; ++i) {
            t[i] += in[i];
            Sample::store(dst, i, divider(t[i]));
            t[i] -= out[i];
        }
    }

    // Every row is a border row: each of rows first to last - 1 becomes its row sums divided
    // by w.
    void horizontalOnly(int first, int last)
    {
        const std::size_t n = samples_;
        std::vector<Acc> h(n);
        const Divider byW(w_);
        for (int y = first; y < last; ++y) {
            unsigned char* const row = lines_[y];
            rowSums(row, h.data());
            for (std::size_t i = 0; i < n; ++i)
                Sample::store(row, i, byW(h[i]));
        }
    }

    // Every column is a border column, its row sums w times the sample: the interior rows
    // among rows first to last - 1 take the mean of their column window, the border rows keep
    // their values.
    void verticalOnly(const BandRows& source, int first, int last)
    {
        const std::size_t n = samples_;
        const int r = static_cast<int>(r_);
        const int lo = std::max(first, r);
        const int hi = std::min(last, rows_ - r);
        if (lo >= hi) return;
        std::vector<Acc> t(n, 0);
        std::vector<Acc> ring(n * static_cast<std::size_t>(w_));
        auto slot = [&](std::int64_t y) { return ring.data() + (y % w_) * n; };
        auto keep = [&](int y) {
            Acc* s = slot(y);
            const unsigned char* const src = source[y];
            for (std::size_t i = 0; i < n; ++i)
                s[i] = Sample::load(src, i);
        };
        const Divider byW(w_);
        for (int y = lo - r; y < lo + r; ++y) {
            keep(y);
            const Acc* s = slot(y);
            for (std::size_t i = 0; i < n; ++i)
                t[i] += s[i];
        }
        for (int y = lo; y < hi; ++y) {
            keep(y + r);
            const Acc* in = slot(y + r);
            storeMeans(lines_[y], t.data(), in, slot(y - r), n, byW);
        }
    }

    // Output rows first to last - 1.
    void both(const BandRows& source, int first, int last, Sums& sums)
    {
        // Locals, which no store of a sample can be taken to change.
        const std::size_t n = samples_;
        // The 2r + 1 rows of row sums of the window, in the layout asked for; each is written
        // before it is read.
        const std::size_t w = static_cast<std::size_t>(w_);
        std::vector<Acc*> starts(w);
        if (contiguous_) {
            sums.block.resize(w * n);
            for (std::size_t k = 0; k < w; ++k)
                starts[k] = sums.block.data() + k * n;
        } else {
            sums.arrays.resize(w);
            for (std::size_t k = 0; k < w; ++k) {
                sums.arrays[k].resize(n);
                starts[k] = sums.arrays[k].data();
            }
        }
        auto slot = [&](int y) { return starts[static_cast<std::size_t>(y) % w]; };

        // A plain pointer, which no store of a sample can be taken to move.
        sums.t.assign(n, 0);
        Acc* const t = sums.t.data();
        const Divider byW(w_);
        const Divider byArea(w_ * w_);
        const int r = static_cast<int>(r_);
        const int lo = std::max(first, r);
        const int hi = std::min(last, rows_ - r);
        if (lo >= hi) {
            // Border rows only, each its own row sums divided by w.
            for (int y = first; y < last; ++y) {
                Acc* h = slot(y);
                rowSums(source[y], h);
                unsigned char* const row = lines_[y];
                for (std::size_t i = 0; i < n; ++i)
                    Sample::store(row, i, byW(h[i]));
            }
            return;
        }

        for (int y = lo - r; y < lo + r; ++y) {
            Acc* h = slot(y);
            rowSums(source[y], h);
            for (std::size_t i = 0; i < n; ++i)
                t[i] += h[i];
        }
        // The top rows are read into their row sums above and may now be written.
        for (int y = first; y < lo; ++y) {
            const Acc* h = slot(y);
            unsigned char* const row = lines_[y];
            for (std::size_t i = 0; i < n; ++i)
                Sample::store(row, i, byW(h[i]));
        }
        for (int y = lo; y < hi; ++y) {
            Acc* in = slot(y + r);
            rowSums(source[y + r], in);
            storeMeans(lines_[y], t, in, slot(y - r), n, byArea);
        }
        for (int y = hi; y < last; ++y) {
            const Acc* h = slot(y);
            unsigned char* const row = lines_[y];
            for (std::size_t i = 0; i < n; ++i)
                Sample::store(row, i, byW(h[i]));
        }
    }

    unsigned char** lines_;
    int rows_;
    int cols_;
    int channels_;
    std::size_t samples_;
    std::int64_t r_;
    std::int64_t w_;
    bool contiguous_;
};

// The box filter of an 8-bit single-channel image in 16-bit sums, for half-widths whose window
// sum of 255s stays below 2^16: row sums from sums of pairs (every step over contiguous values),
// column sums running down a ring of row sums, and the truncating division by the area as a
// multiplication by a 16-bit inverse, checked against the division for every possible sum. The
// same outputs as BoxFilter; false where it does not apply.
class GreyBoxFilter {
public:
    using Sum = std::uint16_t;
    static constexpr int largestRadius = 7;

    GreyBoxFilter(Image& image, int radius)
        : lines_(image.getLines()), rows_(image.getRows()), cols_(image.getCols()), r_(radius),
          w_(2 * radius + 1)
    {
    }

    bool run()
    {
        if (r_ > largestRadius || rows_ < w_ || cols_ < w_ || !findInverse()) return false;
        const int band = bandRows(r_, static_cast<std::size_t>(cols_));
        const BandRows source(lines_, rows_, static_cast<std::size_t>(cols_), r_, band);
        ScratchPool<Sums> pool;
        Parallel::forRanges(static_cast<std::size_t>(rows_), static_cast<std::size_t>(band),
                            [&](std::size_t first, std::size_t last) {
                                const auto sums = pool.take();
                                runBand(source, static_cast<int>(first), static_cast<int>(last),
                                        *sums);
                            });
        return true;
    }

private:
    // A band's ring of row sums, column sums and row scratch.
    struct Sums {
        std::vector<Sum> ring;
        std::vector<Sum> t;
        std::vector<Sum> scratch;
    };

    // Output rows first to last - 1, with sums lent to them; every row of the ring and value
    // of the scratch is written before it is read.
    void runBand(const BandRows& source, int first, int last, Sums& sums) const
    {
        const std::size_t n = static_cast<std::size_t>(cols_);
        const std::size_t w = static_cast<std::size_t>(w_);
        // Plain pointers, which no store of a sample can be taken to move.
        sums.ring.resize(w * n);
        sums.t.assign(n, 0);
        sums.scratch.resize(2 * n);
        Sum* const ring = sums.ring.data();
        Sum* const t = sums.t.data();
        Sum* const scratch = sums.scratch.data();
        auto slot = [&](int y) { return ring + (static_cast<std::size_t>(y) % w) * n; };
        const Divider byW(w_);
        const int lo = std::max(first, r_);
        const int hi = std::min(last, rows_ - r_);
        if (lo >= hi) {
            for (int y = first; y < last; ++y) {
                rowSums(source[y], slot(y), scratch);
                storeDivided(lines_[y], slot(y), byW);
            }
            return;
        }
        for (int y = lo - r_; y < lo + r_; ++y) {
            rowSums(source[y], slot(y), scratch);
            add(t, slot(y), n);
        }
        for (int y = first; y < lo; ++y)
            storeDivided(lines_[y], slot(y), byW);
        for (int y = lo; y < hi; ++y) {
            rowSums(source[y + r_], slot(y + r_), scratch);
            storeMeans(lines_[y], t, slot(y + r_), slot(y - r_), n);
        }
        for (int y = hi; y < last; ++y)
            storeDivided(lines_[y], slot(y), byW);
    }

private:
    // The multiplier m and shift s with (sum * m) >> (16 + s) the truncated sum / area for
    // every sum of area values up to 255.
    bool findInverse()
    {
        const std::uint32_t area = static_cast<std::uint32_t>(w_ * w_);
        const std::uint32_t largest = 255 * area;
        for (shift_ = 0; shift_ < 16; ++shift_) {
            const std::uint64_t m = ((std::uint64_t(1) << (16 + shift_)) + area - 1) / area;
            if (m > 0xffff) break;
            multiplier_ = static_cast<Sum>(m);
            bool exact = true;
            for (std::uint32_t v = 0; v <= largest && exact; ++v)
                exact = ((v * m) >> (16 + shift_)) == v / area;
            if (exact) return true;
        }
        return false;
    }

    static void add(Sum* __restrict t, const Sum* __restrict h, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            t[i] = static_cast<Sum>(t[i] + h[i]);
    }

    // The row sums of one row: interior columns as the sum of pairs x[i] + x[i + 1] at even
    // offsets and the last value, border columns w times their sample.
    template <int W>
    static void windowSums(const Sum* __restrict x, Sum* __restrict pairs, Sum* __restrict h,
                           std::size_t interior)
    {
        for (std::size_t i = 0; i + 1 < interior + W - 1; ++i)
            pairs[i] = static_cast<Sum>(x[i] + x[i + 1]);
        for (std::size_t i = 0; i < interior; ++i) {
            Sum sum = x[i + W - 1];
            for (int k = 0; k < W / 2; ++k)
                sum = static_cast<Sum>(sum + pairs[i + 2 * k]);
            h[i] = sum;
        }
    }

    void rowSums(const unsigned char* src, Sum* h, Sum* scratch) const
    {
        const std::size_t n = static_cast<std::size_t>(cols_);
        const std::size_t interior = n - 2 * static_cast<std::size_t>(r_);
        Sum* x = scratch;
        Sum* pairs = scratch + n;
        for (std::size_t i = 0; i < n; ++i)
            x[i] = src[i];
        switch (w_) {
        case 3:
            windowSums<3>(x, pairs, h + r_, interior);
            break;
        case 5:
            windowSums<5>(x, pairs, h + r_, interior);
            break;
        case 7:
            windowSums<7>(x, pairs, h + r_, interior);
            break;
        case 9:
            windowSums<9>(x, pairs, h + r_, interior);
            break;
        case 11:
            windowSums<11>(x, pairs, h + r_, interior);
            break;
        case 13:
            windowSums<13>(x, pairs, h + r_, interior);
            break;
        default:
            windowSums<15>(x, pairs, h + r_, interior);
            break;
        }
        const Sum w = static_cast<Sum>(w_);
        for (int c = 0; c < r_; ++c) {
            h[c] = static_cast<Sum>(w * src[c]);
            h[n - 1 - c] = static_cast<Sum>(w * src[n - 1 - c]);
        }
    }

    // One output row: the entering row sums added, the means stored, the leaving ones taken off.
    void storeMeans(unsigned char* __restrict dst, Sum* __restrict t, const Sum* __restrict in,
                    const Sum* __restrict out, std::size_t n) const
    {
        const std::uint32_t m = multiplier_;
        const Sum shift = static_cast<Sum>(shift_);
        for (std::size_t i = 0; i < n; ++i) {
            const Sum sum = static_cast<Sum>(t[i] + in[i]);
            const Sum high = static_cast<Sum>((sum * m) >> 16);
            dst[i] = static_cast<unsigned char>(high >> shift);
            t[i] = static_cast<Sum>(sum - out[i]);
        }
    }

    void storeDivided(unsigned char* dst, const Sum* h, const Divider& byW) const
    {
        for (int i = 0; i < cols_; ++i)
            dst[i] = static_cast<unsigned char>(byW(h[i]));
    }

    unsigned char** lines_;
    int rows_;
    int cols_;
    int r_;
    int w_;
    Sum multiplier_ = 0;
    int shift_ = 0;
};

// 32-bit sums where the largest column sum fits them, as it does for every radius that
// leaves an interior in both directions up to 90 (16-bit) or 1450 (8-bit), else 64 bits.
template <class Sample>
void filterChannels(Image& image, int channels, std::int64_t radius, bool contiguous)
{
    const std::int64_t w = 2 * radius + 1;
    const bool narrow = w <= 46341 && w * w * Sample::largest <= INT32_MAX;
    if (narrow)
        BoxFilter<Sample, std::int32_t>(image, channels, radius, contiguous).run();
    else
        BoxFilter<Sample, std::int64_t>(image, channels, radius, contiguous).run();
}

} // namespace

MeanFilter::~MeanFilter() = default;

void MeanFilter::apply(Image& image)
{
    const int radius = getRadius();
    if (radius < 1) return;

    if (image.hasColormap()) {
        if (image.isGrey()) {
            ImageConversion toGrey;
            toGrey.grey = true;
            toGrey.indexed = false;
            toGrey.depth = 8;
            toGrey.apply(image);
        } else {
            image.make24bits();
        }
    }

    const int depth = image.getDepth();
    switch (depth) {
    case 8:
        if (!GreyBoxFilter(image, radius).run())
            filterChannels<ByteSamples>(image, 1, radius, contiguousRowSums_);
        break;
    case 16:
        filterChannels<WordSamples>(image, 1, radius, contiguousRowSums_);
        break;
    case 24:
        filterChannels<ByteSamples>(image, 3, radius, contiguousRowSums_);
        break;
    case 32:
        filterChannels<ByteSamples>(image, 4, radius, contiguousRowSums_);
        break;
    default:
        std::cerr << "MeanFilter::apply(): cannot filter this type of image." << std::endl;
        std::cerr << "MeanFilter::apply(): [ image depth = " << depth << ", "
                  << "non-"
                  << "indexed image ]" << std::endl;
        break;
    }
}

void MeanFilter::apply(Image& result, const Image& source)
{
    result = source;
    apply(result);
}

} // namespace voxira
