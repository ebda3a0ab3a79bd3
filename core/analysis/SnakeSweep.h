#pragma once

#include <cstddef>
#include <exception>
#include <vector>

#include "core/analysis/Snake.h"
#include "core/foundation/Parallel.h"
#include "core/geometry/Curve.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/PixelMatrix.h"

namespace voxira {

class Image;
class ProgressSubject;
class SnakeConfig;

// A snake run from a drawn contour, on its slice or over a range of slices around it.
//
// Contract: the parameters a model without its own starts from, and the two that are fixed
// rather than chosen, come from setDefaults and completeConfig. The fit runs at the image
// reduced by the configuration's scale: snakeImage prepares that image, startContour brings
// the drawn contour down to it and itemVertices takes a fitted contour back up. A sweep visits
// the source slice and then the slices below it down to the first of the range, then the
// slices above it up to the last; with propagation each slice starts from the contour fitted
// on the one visited before it, except that the upward walk starts again from the source
// contour, without it every slice starts from the source contour.
class SnakeSweep {
public:
    // Iterations of one fit before it gives up.
    static constexpr int maxIterations = 5000;

    // The parameters shown for a model that has none: alpha 1, threshold 7, regMax 2.5 and
    // scale 1; the others are left as they are.
    static void setDefaults(SnakeConfig& config);
    // The parameters not chosen by the user: search range 50, regMin half of regMax.
    static void completeConfig(SnakeConfig& config);

    // The vertices divided by the scale, as an open curve.
    static Curve<float> startContour(const Vertices<int>& source, int scale);
    // The curve times the scale, each coordinate rounded half up.
    static Vertices<int> itemVertices(const Curve<float>& curve, int scale);
    // One channel of the image reduced by the scale (nearest neighbour, each side divided and
    // at least 1): the grey level or the only colour of a one-colour image, else the 8-bit
    // conversion's.
    static void snakeImage(Image image, int scale, PixelMatrix<float>& out);
    // Readies the snake to fit the start contour on the image with the configuration: the
    // image is held, not copied, and the edge map is built.
    static void prepare(Snake<float>& snake, PixelMatrix<float>& image, const SnakeConfig& config,
                        const Curve<float>& start);

    // The source slice's index among count slices.
    void setSlices(int source, int count);
    // Slices on either side of the source; 0 for the whole stack.
    void setRange(int range) { range_ = range; }
    void setPropagation(bool propagation) { propagation_ = propagation; }

    // The slice indices in the order visited.
    std::vector<int> getOrder() const;

    // Calls visit(k, slice, contour) for the k-th slice of the order with its start contour,
    // which the visit replaces by its result for the next slice to start from; a visit that
    // returns false ends the sweep.
    template <class Visit> void run(const Curve<float>& source, Visit visit) const;

    // One slice's fit in fitAll.
    struct SliceFit {
        int slice = -1;
        // As SnakeDriver::run answers; false also for a failed fit.
        bool converged = false;
        // The fitted contour at the fit's scale; empty for a failed fit.
        Curve<float> curve;
        // The Exception of a fit that failed: the slice gets no contour, and the next slice of
        // a propagating walk starts from the contour this one started from.
        std::exception_ptr error;
    };
    // Fits the snake on every slice of the order, several slices at once: each slice is a
    // piece of its own, or with propagation each walk is (the downward one, then the upward
    // one), as run visits them. image(slice, out) fills the slice's snake image; it is called
    // for different slices at once. The fits come in the order visited; a cancel of progress
    // (polled before each slice) ends them at the first slice not fitted. Progress counts the
    // slices fitted. A failure of image or of readying a fit (prepare) ends the sweep and
    // reaches the caller: that of the first piece that failed.
    std::vector<SliceFit> fitAll(const Curve<float>& source, const SnakeConfig& config,
                                 FunctionRef<void(int, PixelMatrix<float>&)> image,
                                 ProgressSubject* progress) const;

private:
    // How many slices the downward walk visits, the source included.
    std::size_t downwardCount() const;

    int source_ = 0;
    int count_ = 1;
    int range_ = 0;
    bool propagation_ = false;
};

template <class Visit> void SnakeSweep::run(const Curve<float>& source, Visit visit) const
{
    const std::vector<int> order = getOrder();
    const std::size_t downward = downwardCount();
    Curve<float> working(source);
    for (std::size_t k = 0; k < order.size(); ++k) {
        working.detach();
        if (!visit(k, order[k], working)) return;
        if (!propagation_ || k + 1 == downward) working = source;
    }
}

} // namespace voxira
