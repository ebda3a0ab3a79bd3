/*
 * Computes pixel-mass statistics in a fixed order. A first image pass yields row and column
 * totals, which become marginal weights after dividing by the total mass. The centre and the two
 * axis spreads come from the marginals. A second image pass accumulates per-column row offsets for
 * the cross moment. principalAngle then turns the three moments into the axis angle. The getters
 * refuse until analyze has once run through to the end.
 */
#include "core/registration/MatrixPrincipalAxesAnalysis.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace voxira {

namespace {

const char* const notAnalyzed = "No image was analyzed yet";

// atan2 and sqrt in the precision of T; float goes through double.
template <class T> using AngleType = std::conditional_t<std::is_same_v<T, float>, double, T>;

// The angle of the axis of largest spread of [[m00, m01], [m01, m11]].
template <class T> T principalAngle(T m00, T m01, T m11)
{
    using A = AngleType<T>;
    // An off-diagonal within epsilon is treated as zero: the angle is 0 when the row spread is at
    // least the column spread, otherwise pi/2.
    if (Vector<T>::epsilon() < std::fabs(m01)) {
        if (m01 > T(0)) {
            // With b = (m11 - m00) / (2 m01), the angle is atan2(b + sqrt(b^2 + 1), 1), which lies
            // in (0, pi/2). Equal spreads give b = 0 and pi/4.
            const A b = static_cast<A>((m11 - m00) / (T(2) * m01));
            return static_cast<T>(std::atan2(b + std::sqrt(b * b + A(1)), A(1)));
        }
        // The positive-slope eigenvector is the axis of smallest spread here; the axis of
        // largest spread has a negative angle.
        return static_cast<T>(std::atan2(A(2) * static_cast<A>(m01), static_cast<A>(m00 - m11)) /
                              A(2));
    }
    return m00 >= m11 ? T(0) : static_cast<T>(1.5707963267948966);
}

} // namespace

template <class T> MatrixPrincipalAxesAnalysis<T>::MatrixPrincipalAxesAnalysis()
{
    inertiaMatrix_.setSize(0, 0);
}

template <class T> MatrixPrincipalAxesAnalysis<T>::~MatrixPrincipalAxesAnalysis() = default;

template <class T> void MatrixPrincipalAxesAnalysis<T>::analyze(const PixelMatrix<T>& image)
{
    // A negative size is treated as 0.
    const int rows = std::max(image.getRows(), 0);
    const int cols = std::max(image.getCols(), 0);
    Vector<T> s(rows);
    Vector<T> t(cols);
    s.setZeros();
    t.setZeros();
    // The centre and matrix are reset before the mass check, so a later throw leaves them zeroed
    // at their 2 x 2 size.
    if (inertiaCenter_.getSize() != 2) inertiaCenter_.setSize(2);
    inertiaCenter_.setZeros();
    inertiaMatrix_.setSize(2, 2);
    inertiaMatrix_.setZeros();

    T* rowSum = s.getData();
    T* colSum = t.getData();
    for (int r = 0; r < rows; ++r) {
        const T* p = image[r].getData();
        for (int c = 0; c < cols; ++c) {
            rowSum[r] += p[c];
            colSum[c] += p[c];
        }
    }
    const T w = s.sum();
    if (w == T(0) || !std::isfinite(w))
        throwError<MathError>("void MatrixPrincipalAxesAnalysis<T>::analyze(const PixelMatrix<T>&)",
                              "The image has no mass");
    // After these divisions both marginals sum to 1, so the moments below are weighted averages.
    for (int r = 0; r < rows; ++r)
        rowSum[r] /= w;
    for (int c = 0; c < cols; ++c)
        colSum[c] /= w;

    T c0 = T(0);
    // Row 0 contributes 0, so the sum starts at 1. Example: a 2 x 2 image with 1 at (0, 0) and 3
    // at (1, 1) has w = 4 and marginals (0.25, 0.75), so c0 = c1 = 0.75.
    for (int r = 1; r < rows; ++r)
        c0 += T(r) * rowSum[r];
    T c1 = T(0);
    for (int c = 1; c < cols; ++c)
        c1 += T(c) * colSum[c];

    T m00 = T(0);
    for (int r = 0; r < rows; ++r)
        m00 += (T(r) - c0) * (T(r) - c0) * rowSum[r];
    // The weighted row offsets of every column, summed over the rows in order as a column
    // walk would, but visiting the image row by row.
    Vector<T> q(cols);
    q.setZeros();
    T* columnMoment = q.getData();
    for (int r = 0; r < rows; ++r) {
        const T* p = image[r].getData();
        const T dr = T(r) - c0;
        for (int c = 0; c < cols; ++c)
            columnMoment[c] += dr * p[c] / w;
    }
    T m11 = T(0);
    T m01 = T(0);
    for (int c = 0; c < cols; ++c) {
        const T d = T(c) - c1;
        m11 += d * d * colSum[c];
        // In that example the column moments are (-0.1875, 0.1875), so m01 = 0.1875 = m00 = m11,
        // giving the angle pi/4.
        m01 += d * columnMoment[c];
    }

    inertiaCenter_[0] = c0;
    inertiaCenter_[1] = c1;
    inertiaMatrix_(0, 0) = m00;
    inertiaMatrix_(0, 1) = m01;
    inertiaMatrix_(1, 0) = m01;
    inertiaMatrix_(1, 1) = m11;
    // The angle and the analysed flag are written only after every moment has been computed.
    angle_ = principalAngle(m00, m01, m11);
    analyzed_ = true;
}

template <class T> const Vector<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaCenter() const
{
    // Each getter throws until the first analysis succeeds; later analyses replace the values in
    // place.
    if (!analyzed_)
        throwError<UsageError>(
            "const Vector<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaCenter() const",
            notAnalyzed);
    return inertiaCenter_;
}

template <class T> const SquareMatrix<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaMatrix() const
{
    if (!analyzed_)
        throwError<UsageError>(
            "const SquareMatrix<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaMatrix() const",
            notAnalyzed);
    return inertiaMatrix_;
}

template <class T> T MatrixPrincipalAxesAnalysis<T>::getAngle() const
{
    if (!analyzed_)
        throwError<UsageError>("T MatrixPrincipalAxesAnalysis<T>::getAngle() const", notAnalyzed);
    return angle_;
}

#define VOXIRA_INSTANTIATE_MATRIX_PRINCIPAL_AXES_ANALYSIS(T)                                       \
    template class MatrixPrincipalAxesAnalysis<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_MATRIX_PRINCIPAL_AXES_ANALYSIS)
#undef VOXIRA_INSTANTIATE_MATRIX_PRINCIPAL_AXES_ANALYSIS

} // namespace voxira
