#include "core/filters/MeanFilter.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageConversion.h"

namespace voxira {

namespace {

// The samples of an image row: bytes (8, 24 and 32 bits) or host-order 16-bit samples.
struct ByteSamples {
    static constexpr std::int64_t largest = 255;
    static unsigned load(const unsigned char* row, std::size_t i) { return row[i]; }
    static void store(unsigned char* row, std::size_t i, unsigned v)
    {
        row[i] = static_cast<unsigned char>(v);
    }
};

struct WordSamples {
    static constexpr std::int64_t largest = 65535;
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
        if (!colInterior)
            horizontalOnly();
        else if (!rowInterior)
            verticalOnly();
        else
            both();
    }

private:
    // Sums of the row windows, w times the sample at the border columns.
    void rowSums(const unsigned char* src, Acc* h) const
    {
        const int r = static_cast<int>(r_);
        const Acc w = static_cast<Acc>(w_);
        for (int c = 0; c < channels_; ++c) {
            const std::size_t ch = static_cast<std::size_t>(channels_);
            for (int x = 0; x < r; ++x) {
                const std::size_t i = x * ch + c;
                h[i] = w * static_cast<Acc>(Sample::load(src, i));
            }
            for (int x = cols_ - r; x < cols_; ++x) {
                const std::size_t i = x * ch + c;
                h[i] = w * static_cast<Acc>(Sample::load(src, i));
            }
            Acc s = 0;
            for (int x = 0; x < 2 * r; ++x)
                s += Sample::load(src, x * ch + c);
            for (int x = r; x < cols_ - r; ++x) {
                s += Sample::load(src, (x + r) * ch + c);
                h[x * ch + c] = s;
                s -= Sample::load(src, (x - r) * ch + c);
            }
        }
    }

    // Every row is a border row: each becomes its row sums divided by w.
    void horizontalOnly()
    {
        std::vector<Acc> h(samples_);
        const Divider byW(w_);
        for (int y = 0; y < rows_; ++y) {
            rowSums(lines_[y], h.data());
            for (std::size_t i = 0; i < samples_; ++i)
                Sample::store(lines_[y], i, byW(h[i]));
        }
    }

    // Every column is a border column, its row sums w times the sample: the interior rows
    // take the mean of their column window, the border rows keep their values.
    void verticalOnly()
    {
        std::vector<Acc> t(samples_, 0);
        std::vector<Acc> ring(samples_ * static_cast<std::size_t>(w_));
        auto slot = [&](std::int64_t y) { return ring.data() + (y % w_) * samples_; };
        auto keep = [&](int y) {
            Acc* s = slot(y);
            for (std::size_t i = 0; i < samples_; ++i)
                s[i] = Sample::load(lines_[y], i);
        };
        const Divider byW(w_);
        const int r = static_cast<int>(r_);
        for (int y = 0; y < 2 * r; ++y) {
            keep(y);
            const Acc* s = slot(y);
            for (std::size_t i = 0; i < samples_; ++i)
                t[i] += s[i];
        }
        for (int y = r; y < rows_ - r; ++y) {
            keep(y + r);
            const Acc* in = slot(y + r);
            const Acc* out = slot(y - r);
            unsigned char* dst = lines_[y];
            for (std::size_t i = 0; i < samples_; ++i) {
                t[i] += in[i];
                Sample::store(dst, i, byW(t[i]));
                t[i] -= out[i];
            }
        }
    }

    void both()
    {
        // The 2r + 1 rows of row sums of the window, in the layout asked for.
        const std::size_t w = static_cast<std::size_t>(w_);
        std::unique_ptr<Acc[]> block;
        std::vector<std::unique_ptr<Acc[]>> arrays;
        std::vector<Acc*> starts(w);
        if (contiguous_) {
            block.reset(new Acc[w * samples_]);
            for (std::size_t k = 0; k < w; ++k)
                starts[k] = block.get() + k * samples_;
        } else {
            for (std::size_t k = 0; k < w; ++k) {
                arrays.emplace_back(new Acc[samples_]);
                starts[k] = arrays.back().get();
            }
        }
        auto slot = [&](int y) { return starts[static_cast<std::size_t>(y) % w]; };

        std::vector<Acc> t(samples_, 0);
        const Divider byW(w_);
        const Divider byArea(w_ * w_);
        const int r = static_cast<int>(r_);

        for (int y = 0; y < 2 * r; ++y) {
            Acc* h = slot(y);
            rowSums(lines_[y], h);
            for (std::size_t i = 0; i < samples_; ++i)
                t[i] += h[i];
        }
        // The top rows are read into their row sums above and may now be written.
        for (int y = 0; y < r; ++y) {
            const Acc* h = slot(y);
            for (std::size_t i = 0; i < samples_; ++i)
                Sample::store(lines_[y], i, byW(h[i]));
        }
        for (int y = r; y < rows_ - r; ++y) {
            Acc* in = slot(y + r);
            rowSums(lines_[y + r], in);
            const Acc* out = slot(y - r);
            unsigned char* dst = lines_[y];
            for (std::size_t i = 0; i < samples_; ++i) {
                t[i] += in[i];
                Sample::store(dst, i, byArea(t[i]));
                t[i] -= out[i];
            }
        }
        for (int y = rows_ - r; y < rows_; ++y) {
            const Acc* h = slot(y);
            for (std::size_t i = 0; i < samples_; ++i)
                Sample::store(lines_[y], i, byW(h[i]));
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
        const std::size_t n = static_cast<std::size_t>(cols_);
        const std::size_t w = static_cast<std::size_t>(w_);
        std::vector<Sum> ring(w * n), t(n, 0), scratch(2 * n);
        auto slot = [&](int y) { return ring.data() + (static_cast<std::size_t>(y) % w) * n; };
        const Divider byW(w_);
        for (int y = 0; y < 2 * r_; ++y) {
            rowSums(lines_[y], slot(y), scratch.data());
            add(t.data(), slot(y), n);
        }
        for (int y = 0; y < r_; ++y)
            storeDivided(lines_[y], slot(y), byW);
        for (int y = r_; y < rows_ - r_; ++y) {
            rowSums(lines_[y + r_], slot(y + r_), scratch.data());
            storeMeans(lines_[y], t.data(), slot(y + r_), slot(y - r_), n);
        }
        for (int y = rows_ - r_; y < rows_; ++y)
            storeDivided(lines_[y], slot(y), byW);
        return true;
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
