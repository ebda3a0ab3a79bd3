#pragma once

#include "core/analysis/Snake.h"
#include "core/foundation/ProgressSubject.h"
#include "core/stack/SnakeConfig.h"

namespace voxira {

// Runs a prepared snake (image, configuration, contour and edge map) until it converges or an
// iteration limit is reached, one step per iteration. Convergence: the vertex counts of two
// consecutive windows of 50 iterations, as paired samples, have a mean difference less than
// 1.96 standard errors from zero, or no difference at all. In adaptive mode the
// regularisation relaxes and alpha grows while the contour moves away from the edges, and the
// edge map is rebuilt whenever alpha has moved 0.1 since the last build.
//
// Both parameters are the snake's element type (the instances are <double, double> and
// <float, float>).
template <class T, class U> class SnakeDriver : public ProgressSubject {
public:
    SnakeDriver() = default;
    ~SnakeDriver() override;

    // True when the snake has converged; false when the limit was reached or the run was
    // cancelled (polled after each iteration's progress notification). A negative maximum
    // means the image's rows plus columns (UsageError without an image). The cancelled flag
    // is not cleared here. Errors of a step leave the run without a finishing message.
    bool run(Snake<T>& snake, int maximum);

    // One adaptation: regMin and regMax times 0.995 while regMax stays above 0.5, alpha divided
    // by 0.995 while it stays below 2, all in single precision.
    static void adaptConfig(SnakeConfig& config);
};

extern template class SnakeDriver<double, double>;
extern template class SnakeDriver<float, float>;

} // namespace voxira
