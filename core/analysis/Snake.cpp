/*
 * Implements the active contour. init builds the edge map from the image and resamples the
 * contour. Each step finds a displacement for every vertex along its normal, refills the membrane
 * weights with regMax, solves the smoothing system once per coordinate, and resamples again. The
 * edge map, weights and displacements are state shared between these stages. weights_ must match
 * the vertex count, which resampleCurve keeps true through resizeWeights, so step refuses to run
 * until init has done this.
 */
#include "core/analysis/Snake.h"

#include <climits>
#include <cmath>

#include "core/filters/DericheGradient.h"
#include "core/filters/SuppressNonMaxima.h"
#include "core/linalg/SquareMatrix.h"

namespace voxira {

namespace {
const char* const kNoImage = "The snake has no image.";
} // namespace

template <class T>
Snake<T>::Snake()
    : config_(std::make_unique<SnakeConfig>()), gradientImage_(std::make_unique<PixelMatrix<T>>()),
      displacements_(2, 0, 0, 0)
{
}

template <class T> Snake<T>::~Snake() = default;

template <class T> void Snake<T>::setImage(PixelMatrix<T>* image)
{
    image_ = image;
}

template <class T> void Snake<T>::setConfig(const SnakeConfig& config, bool rebuild)
{
    const float oldAlpha = config_->getAlpha();
    // Assigning through the base keeps the snake's object a plain configuration.
    *config_ = config;
    const float newAlpha = config_->getAlpha();
    // Only alpha feeds the Deriche filter, so changes to any other parameter skip the costly
    // rebuild.
    if (image_ && rebuild && !(newAlpha == oldAlpha)) computeGradientImage();
}

template <class T> void Snake<T>::setCurve(const Curve<T>& curve)
{
    if (curve.size() > 0 && curve.dimension() < 2)
        throwError<UsageError>("void Snake::setCurve(const Curve<T>&)",
                               "The contour needs at least two coordinates.");
    curve_ = curve;
    curve_.detach();
}

template <class T> void Snake<T>::init()
{
    const char* const where = "void Snake::init()";
    if (!image_) throwError<UsageError>(where, kNoImage);
    if (curve_.size() == 0) throwError<UsageError>(where, "The snake has no contour.");
    computeGradientImage();
    resampleCurve();
}

template <class T> void Snake<T>::iterate(int n)
{
    if (n < 0)
        throwError<UsageError>("void Snake::iterate(int)", "The number of steps is negative.");
    for (int k = 0; k < n; ++k)
        step();
}

template <class T> void Snake<T>::step()
{
    const char* const where = "void Snake::step()";
    if (!image_) throwError<UsageError>(where, kNoImage);
    // Weights sized to the contour show that init or an earlier step has resampled it; fewer than
    // 3 vertices cannot form the cyclic system.
    if (curve_.size() < 3 || weights_.getSize() != curve_.size())
        throwError<UsageError>(where, "The snake is not initialised.");
    computeDisplacements();
    resetWeights();
    deform();
    resampleCurve();
}

template <class T> void Snake<T>::computeGradientImage()
{
    DericheGradient<T> deriche(static_cast<T>(config_->getAlpha()));
    // The y component is copied first, so that an image that is the edge map itself is read
    // before it changes.
    PixelMatrix<T> gy(*image_);
    // When the image is the gradient buffer itself, the copy would be a self-assignment, so it is
    // skipped.
    if (gradientImage_.get() != image_) *gradientImage_ = *image_;
    deriche.gradient1(*gradientImage_);
    deriche.gradient2(gy);
    suppressNonMaxima(*gradientImage_, gy);
}

template <class T> void Snake<T>::computeDisplacements()
{
    meanDistance_ = T(0);
    displacements_ = curve_.normals(0, 1);
    const int n = curve_.size();
    for (int k = 0; k < n; ++k)
        edgeDisplacement(curve_.vertex(k), displacements_.vertex(k));
    // Turns the summed per-vertex distances into a mean; n is at least 3 here, since step checks
    // it.
    meanDistance_ /= static_cast<T>(n);
}

template <class T>
int Snake<T>::searchSteps(T x, T y, const T dx, const T dy, int step, const int range,
                          const float threshold) const
{
    const PixelMatrix<T>& edges = *gradientImage_;
    const T rows = static_cast<T>(edges.getRows());
    const T cols = static_cast<T>(edges.getCols());
    const T theta = static_cast<T>(threshold);
    for (; step < range; ++step) {
        // Tested before the conversion: (-1, 0) truncates to 0 and lies inside, NaN outside.
        if (!(y > T(-1) && y < rows && x > T(-1) && x < cols)) return range;
        // Reads the pixel at the truncated coordinates, row y then column x; for example (x, y) =
        // (4.7, 2.2) reads row 2, column 4.
        if (edges(static_cast<int>(y), static_cast<int>(x)) >= theta) return step;
        x += dx;
        y += dy;
    }
    return step;
}

template <class T> void Snake<T>::edgeDisplacement(const Vector<T>& vertex, Vector<T>& direction)
{
    const int range = config_->getSearchRange();
    const float threshold = config_->getThreshold();
    const T x = vertex[0];
    const T y = vertex[1];
    const T nx = direction[0];
    const T ny = direction[1];
    // The forward walk tests the vertex's own pixel; the backward walk starts one step away.
    const int i = searchSteps(x, y, nx, ny, 0, range, threshold);
    const int j = searchSteps(x - nx, y - ny, -nx, -ny, 1, range, threshold);
    const T half(0.5);
    int distance;
    // No move when the vertex already lies on an edge, or when both sides are equally far, which
    // includes neither side finding one. Otherwise the vertex moves half a unit towards the nearer
    // side: for example i = 3, j = 5 moves +0.5 along the normal and adds 3.
    if (i == 0 || i == j) {
        direction[0] = T(0);
        direction[1] = T(0);
        distance = i;
    } else if (i < j) {
        direction[0] = half * nx;
        direction[1] = half * ny;
        distance = i;
    } else {
        direction[0] = -half * nx;
        direction[1] = -half * ny;
        distance = j;
    }
    meanDistance_ += static_cast<T>(distance);
}

template <class T> void Snake<T>::resetWeights()
{
    // Every edge gets the same weight, regMax, converted to T.
    weights_.fill(static_cast<T>(config_->getRegMax()));
}

template <class T> void Snake<T>::deform()
{
    const int n = curve_.size();
    const T* w = weights_.getData();
    // The matrix is symmetric: sub- and super-diagonal entry k are both -w[k + 1], and the
    // corners -w[0]. Every contour is treated as cyclic.
    Vector<T> diagonal(n);
    Vector<T> offDiagonal(n - 1);
    for (int k = 0; k < n; ++k)
        diagonal[k] = T(1) + w[k] + w[(k + 1) % n];
    for (int k = 0; k + 1 < n; ++k)
        offDiagonal[k] = -w[k + 1];

    // The right-hand side is the displaced vertex, so the implicit solve draws each displaced
    // point towards its neighbours.
    Vector<T> xs(n);
    Vector<T> ys(n);
    for (int k = 0; k < n; ++k) {
        const Vector<T>& p = curve_.vertex(k);
        const Vector<T>& d = displacements_.vertex(k);
        xs[k] = p[0] + d[0];
        ys[k] = p[1] + d[1];
    }
    SquareMatrix<T>::cyclicTridiagSolve(xs, diagonal, offDiagonal, offDiagonal, -w[0], -w[0]);
    SquareMatrix<T>::cyclicTridiagSolve(ys, diagonal, offDiagonal, offDiagonal, -w[0], -w[0]);
    for (int k = 0; k < n; ++k) {
        Vector<T>& p = curve_.vertex(k);
        p[0] = xs[k];
        p[1] = ys[k];
    }
}

template <class T> void Snake<T>::resampleCurve()
{
    const char* const where = "void Snake::resampleCurve()";
    const T length = curve_.length();
    // Written as negated comparisons so that a NaN length also throws; a length of at least 3
    // gives at least 3 vertices, which step needs.
    if (!(length >= T(3))) throwError<SizeError>(where, "The snake has collapsed.");
    if (!(length < static_cast<T>(INT_MAX))) throwError<SizeError>(where, "The snake is too long.");
    // floor(length) vertices, about one per pixel: a length of 12.8 gives 12.
    curve_ = curve_.resample(static_cast<int>(std::floor(length)));
    resizeWeights();
}

template <class T> void Snake<T>::resizeWeights()
{
    // New storage starts at regMax rather than uninitialised, so the weights always hold
    // the configured value between steps.
    if (weights_.getSize() == curve_.size()) return;
    weights_.setSize(curve_.size());
    resetWeights();
}

template class Snake<double>;
template class Snake<float>;

} // namespace voxira
