/*
 * Builds gradient magnitudes from the subclass's derivative hooks. Copies of the input take some
 * derivatives while the input itself takes the last one. A parallel pass over lines then
 * overwrites the input with the root of the sum of squares, element by element. Each parallel
 * piece covers about 32 Ki elements.
 */
#include "core/filters/GradientOperator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

// Lines per piece of the magnitudes: about 32 Ki elements, so that small data run as one piece.
std::size_t gradientLinesPerPiece(int cols)
{
    // For example, 1000 columns give 32768 / 1000 = 32 lines per piece; more than 32768 columns
    // give 0, which is raised to 1, and a column count of 0 or less counts as 1.
    return std::max<std::size_t>(1, (std::size_t(1) << 15) /
                                        static_cast<std::size_t>(std::max(cols, 1)));
}

} // namespace

template <class T> GradientOperator<T>::~GradientOperator() = default;

template <class T> void GradientOperator<T>::apply(PixelMatrix<T>& matrix)
{
    // The copy is taken before any derivative, so gx and matrix both start from the original
    // values; gx then takes gradient1 and matrix takes gradient2 in place.
    PixelMatrix<T> gx(matrix);
    gradient1(gx);
    gradient2(matrix);
    // Gives matrix the dimensions of gx, so the combination below can index both with the same row
    // and column.
    matrix.setSize(gx.getRows(), gx.getCols());
    const int cols = matrix.getCols();
    // A negative row count is clamped to 0, which yields no ranges.
    Parallel::forRanges(static_cast<std::size_t>(std::max(matrix.getRows(), 0)),
                        gradientLinesPerPiece(cols), [&](std::size_t begin, std::size_t end) {
                            for (int i = static_cast<int>(begin); i < static_cast<int>(end); ++i) {
                                const T* x = gx[i].getData();
                                T* y = matrix[i].getData();
                                for (int j = 0; j < cols; ++j)
                                    y[j] = std::sqrt(x[j] * x[j] + y[j] * y[j]);
                            }
                        });
}

template <class T> void GradientOperator<T>::apply(VoxelMatrix<T>& volume)
{
    // Both copies are made before any derivative runs, so volume, p and q each take one derivative
    // of the original data.
    VoxelMatrix<T> p(volume);
    VoxelMatrix<T> q(volume);
    gradient1(volume);
    gradient2(p);
    gradient3(q);
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    // With no rows there is nothing to combine, and the line index below would divide by zero.
    if (rows <= 0) return;
    const std::size_t lines =
        static_cast<std::size_t>(rows) * static_cast<std::size_t>(std::max(volume.getPlanes(), 0));
    Parallel::forRanges(
        lines, gradientLinesPerPiece(cols), [&](std::size_t begin, std::size_t end) {
            for (std::size_t line = begin; line < end; ++line) {
                const int k = static_cast<int>(line / static_cast<std::size_t>(rows));
                const int i = static_cast<int>(line % static_cast<std::size_t>(rows));
                T* x = volume[k][i].getData();
                const T* y = p[k][i].getData();
                const T* z = q[k][i].getData();
                for (int j = 0; j < cols; ++j)
                    x[j] = std::sqrt(x[j] * x[j] + y[j] * y[j] + z[j] * z[j]);
            }
        });
}

// Instantiates the class for the floating types named in the header's extern declarations.
#define VOXIRA_INSTANTIATE_GRADIENT_OPERATOR(T) template class GradientOperator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_GRADIENT_OPERATOR)
#undef VOXIRA_INSTANTIATE_GRADIENT_OPERATOR

} // namespace voxira
