/*
 * Holds the sweep's fixed parameters and coordinate conversions, orders the slices of a sweep and
 * fits a snake on each slice. Curves go down by the scale through startContour and come back up
 * through itemVertices, and snakeImage reduces each slice image by the same scale. getOrder and
 * downwardCount read the same source_, count_ and range_, and the order lists the downward walk
 * first, so the first downwardCount entries belong to it. fitAll splits that order into pieces run
 * through Parallel::forEach, and each piece works from its own start curve and writes only its own
 * result slots.
 */
#include "core/analysis/SnakeSweep.h"

#include <algorithm>
#include <cmath>

#include "core/analysis/SnakeDriver.h"
#include "core/foundation/Exception.h"
#include "core/foundation/ProgressSubject.h"
#include "core/imaging/Image.h"
#include "core/imaging/ResizeXForm.h"
#include "core/stack/SnakeConfig.h"

namespace voxira {

void SnakeSweep::setDefaults(SnakeConfig& config)
{
    config.setAlpha(1.0f);
    config.setThreshold(7.0f);
    config.setRegMax(2.5f);
    config.setScale(1);
}

void SnakeSweep::completeConfig(SnakeConfig& config)
{
    config.setSearchRange(50);
    // Derived from regMax, so regMax must already be set: regMax 2.5 gives regMin 1.25.
    config.setRegMin(config.getRegMax() * 0.5f);
}

Curve<float> SnakeSweep::startContour(const Vertices<int>& source, int scale)
{
    const int n = source.size();
    // The capacity is kept at 1 or more, even for an empty source; with scale 2, vertex (10, 7)
    // becomes (5, 3.5).
    Curve<float> contour(2, n, std::max(n, 1), 100, false);
    for (int i = 0; i < n; ++i) {
        contour.vertex(i)[0] = static_cast<float>(source.vertex(i)[0]) / scale;
        contour.vertex(i)[1] = static_cast<float>(source.vertex(i)[1]) / scale;
    }
    return contour;
}

Vertices<int> SnakeSweep::itemVertices(const Curve<float>& curve, int scale)
{
    const int n = curve.size();
    const float factor = static_cast<float>(scale);
    Vertices<int> vertices(2, n, std::max(n, 1), 100);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
            vertices.vertex(i)[c] =
                static_cast<int>(std::floor(factor * curve.vertex(i)[c] + 0.5f));
    return vertices;
}

void SnakeSweep::snakeImage(Image image, int scale, PixelMatrix<float>& out)
{
    if (scale > 1) {
        ResizeXForm resize(ResizeXForm::Nearest);
        resize.setKeepAspectRatio(false);
        // Each side is divided on its own with integer division and kept at 1 or more, so a 5 x 3
        // image at scale 4 becomes 1 x 1; turning off aspect-ratio keeping lets the two sides
        // differ.
        resize.setSize(std::max(1, image.getCols() / scale), std::max(1, image.getRows() / scale));
        resize.apply(image);
    }
    int channel = 0;
    if (image.isGrey() || image.isRed()) {
        channel = 0;
    } else if (image.isGreen()) {
        channel = 1;
    } else if (image.isBlue()) {
        channel = 2;
    } else {
        // The image is neither grey nor a single colour, so it is converted to 8 bits and channel
        // 0 is read.
        image.make8bits();
    }
    out.setImage(image, channel);
}

void SnakeSweep::prepare(Snake<float>& snake, PixelMatrix<float>& image, const SnakeConfig& config,
                         const Curve<float>& start)
{
    snake.setImage(&image);
    snake.setConfig(config, true);
    snake.setCurve(start);
    // init runs last, after the image, configuration and curve it works from are in place.
    snake.init();
}

void SnakeSweep::setSlices(int source, int count)
{
    source_ = source;
    count_ = count;
}

std::size_t SnakeSweep::downwardCount() const
{
    // With range_ 0 the walk goes down to slice 0; source 5 and range 2 give first 3 and a count
    // of 3 (slices 5, 4, 3).
    const int first = range_ > 0 ? std::max(0, source_ - range_) : 0;
    // A source_ below first, such as a negative source, gives 0.
    return source_ >= first ? static_cast<std::size_t>(source_ - first + 1) : 0;
}

std::vector<int> SnakeSweep::getOrder() const
{
    int first = 0;
    int last = count_ - 1;
    if (range_ > 0) {
        first = std::max(0, source_ - range_);
        last = std::min(count_ - 1, source_ + range_);
    }
    std::vector<int> order;
    // The downward walk comes first and includes the source, then the upward walk: source 5, range
    // 2 and count 10 give 5, 4, 3, 6, 7.
    for (int i = source_; i >= first; --i)
        order.push_back(i);
    for (int i = source_ + 1; i <= last; ++i)
        order.push_back(i);
    return order;
}

std::vector<SnakeSweep::SliceFit>
SnakeSweep::fitAll(const Curve<float>& source, const SnakeConfig& config,
                   FunctionRef<void(int, PixelMatrix<float>&)> image,
                   ProgressSubject* progress) const
{
    const std::vector<int> order = getOrder();
    // Clamped to the order's size, so the bounds built from it never pass the end.
    const std::size_t downward = std::min(downwardCount(), order.size());
    std::vector<SliceFit> fits(order.size());
    // char, not bool: std::vector<bool> packs its flags into shared words, which pieces running at
    // once could not write independently.
    std::vector<char> fitted(order.size(), 0);
    PieceProgress done(progress, static_cast<unsigned int>(order.size()));

    // Each piece starts from a copy of its own: a curve's store is used by one thread.
    const std::size_t pieces = propagation_ ? 2 : order.size();
    std::vector<Curve<float>> starts(pieces);
    for (Curve<float>& start : starts) {
        start = source;
        start.detach();
    }
    // Fits slices first to last of the order, each from the contour before it when
    // propagating; ends once cancelled.
    const auto walk = [&](std::size_t first, std::size_t last, Curve<float>& start) {
        for (std::size_t k = first; k < last; ++k) {
            if (progress != nullptr && progress->isCanceled()) return;
            SliceFit& fit = fits[k];
            fit.slice = order[k];
            PixelMatrix<float> matrix;
            // image and prepare run outside the try, so an exception they throw leaves the walk
            // instead of being stored in the fit.
            image(fit.slice, matrix);
            Snake<float> snake;
            prepare(snake, matrix, config, start);
            try {
                SnakeDriver<float, float> driver;
                fit.converged = driver.run(snake, maxIterations);
                fit.curve = snake.getCurve();
                fit.curve.detach();
                if (propagation_) {
                    // Only a fit that succeeded becomes the next start; after a failure the walk
                    // keeps the start this slice used.
                    start = fit.curve;
                    start.detach();
                }
            } catch (const Exception&) {
                fit.converged = false;
                fit.curve = Curve<float>();
                fit.error = std::current_exception();
            }
            // Set only once the slot is complete, so a cancel leaves the later slots unmarked.
            fitted[k] = 1;
            done.pieceDone();
        }
    };
    if (propagation_) {
        // The downward walk covers order[0, downward) and the upward walk covers the rest; source
        // 5 and range 2 give the bounds 0, 3, 5.
        const std::size_t bounds[] = {0, downward, order.size()};
        Parallel::forEach(2, [&](std::size_t w) { walk(bounds[w], bounds[w + 1], starts[w]); });
    } else {
        // Without propagation, each slice is a one-slice walk that starts from its own copy of the
        // source.
        Parallel::forEach(order.size(), [&](std::size_t k) { walk(k, k + 1, starts[k]); });
    }
    done.finish();

    std::size_t kept = 0;
    // Only the leading run of fitted slots is kept, so a cancel during the downward walk also
    // drops any upward slices that were already fitted.
    while (kept < fits.size() && fitted[kept])
        ++kept;
    fits.resize(kept);
    return fits;
}

} // namespace voxira
