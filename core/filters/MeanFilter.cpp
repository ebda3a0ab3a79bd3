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
