#include "core/filters/SumFilter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

// The arithmetic of the square path's lines: long double for the floating types, rounded to
// T when a result is stored; 32 bits modulo 2^32 for the integer types, whose reduction to T
// then gives the sum modulo the width of T.
template <class T> struct LineSum {
    using Acc = std::conditional_t<std::is_floating_point_v<T>, long double, std::uint32_t>;
    static Acc in(T v) { return static_cast<Acc>(v); }
    static T out(Acc s) { return static_cast<T>(s); }
    static Acc width(int radius)
    {
        if constexpr (std::is_floating_point_v<T>)
            return 2.0L * radius + 1.0L;
        else
            return 2u * static_cast<std::uint32_t>(radius) + 1u;
    }
};

// The arithmetic of the disc and ball sums: T itself for the floating types, rounded after
// every addition; 32 bits for the integer types, reduced to T at the end.
template <class T>
using PointSum = std::conditional_t<std::is_floating_point_v<T>, T, std::uint32_t>;

// The line rule along one row, from src into dst (distinct, n elements).
template <class T> void sumLine(const T* src, T* dst, int n, int r)
{
    using L = LineSum<T>;
    using Acc = typename L::Acc;
    const Acc w = L::width(r);
    if (n <= 2LL * r) {
        for (int i = 0; i < n; ++i)
            dst[i] = L::out(w * L::in(src[i]));
        return;
    }
    for (int i = 0; i < r; ++i)
        dst[i] = L::out(w * L::in(src[i]));
    for (int i = n - r; i < n; ++i)
        dst[i] = L::out(w * L::in(src[i]));
    Acc s = L::in(src[0]);
    for (int k = 1; k < 2 * r; ++k)
        s += L::in(src[k]);
    for (int k = 2 * r; k < n; ++k) {
        s += L::in(src[k]);
        dst[k - r] = L::out(s);
        s -= L::in(src[k - 2 * r]);
    }
}

} // namespace

// Named, not anonymous: pieces lend it from a pool that their lambdas capture.
namespace detail {

// The line rule along an axis whose positions are the n arrays line[0..n-1] of len elements:
// element e of every position forms one line. The lines run side by side, each position's
// array being read and written whole; the original values of the last 2r + 1 positions are
// kept in a ring, since the results overwrite them.
template <class T> class AxisSum {
public:
    using L = LineSum<T>;
    using Acc = typename L::Acc;

    AxisSum(int len, int r) : len_(static_cast<std::size_t>(len)), r_(r) {}

    void run(T* const* line, int n)
    {
        const int r = r_;
        const Acc w = L::width(r);
        if (n <= 2LL * r) {
            for (int p = 0; p < n; ++p)
                scale(line[p], line[p], w);
            return;
        }
        // Sized only here, where 2r + 1 <= n.
        sums_.resize(len_);
        ring_.resize(len_ * static_cast<std::size_t>(2 * r + 1));
        Acc* s = sums_.data();
        {
            const T* v = keep(line[0], 0);
            for (std::size_t e = 0; e < len_; ++e)
                s[e] = L::in(v[e]);
        }
        for (int p = 1; p < 2 * r; ++p) {
            const T* v = keep(line[p], p);
            for (std::size_t e = 0; e < len_; ++e)
                s[e] += L::in(v[e]);
        }
        for (int p = 0; p < r; ++p)
            scale(slot(p), line[p], w);
        for (int k = 2 * r; k < n; ++k) {
            const T* entering = keep(line[k], k);
            const T* leaving = slot(k - 2 * r);
            T* dst = line[k - r];
            for (std::size_t e = 0; e < len_; ++e) {
                s[e] += L::in(entering[e]);
                dst[e] = L::out(s[e]);
                s[e] -= L::in(leaving[e]);
            }
        }
        // The last r positions have not been written yet.
        for (int p = n - r; p < n; ++p)
            scale(line[p], line[p], w);
    }

private:
    T* slot(int p) { return ring_.data() + static_cast<std::size_t>(p % (2 * r_ + 1)) * len_; }
    const T* keep(const T* src, int p)
    {
        T* d = slot(p);
        for (std::size_t e = 0; e < len_; ++e)
            d[e] = src[e];
        return d;
    }
    void scale(const T* src, T* dst, Acc w)
    {
        for (std::size_t e = 0; e < len_; ++e)
            dst[e] = L::out(w * L::in(src[e]));
    }

    std::size_t len_;
    int r_;
    std::vector<Acc> sums_;
    std::vector<T> ring_;
};
} // namespace detail

namespace {

using detail::AxisSum;

// Adds src[j + dc] to sum[j] for every j whose column j + dc lies in 0..cols-1.
template <class T> void addShifted(PointSum<T>* sum, const T* src, int cols, int dc)
{
    const int first = dc < 0 ? -dc : 0;
    const int last = dc > 0 ? cols - dc : cols;
    for (int j = first; j < last; ++j)
        sum[j] += static_cast<PointSum<T>>(src[j + dc]);
}

// Elements a piece takes at least, and the columns of a columns pass piece come in blocks
// of this many.
constexpr std::size_t pieceElements = 32768;
constexpr std::size_t columnBlock = 128;

std::size_t rowsPerPiece(std::size_t rowElements)
{
    return std::max<std::size_t>(1, pieceElements / std::max<std::size_t>(rowElements, 1));
}

std::size_t columnsPerPiece(int rows)
{
    const std::size_t height = static_cast<std::size_t>(std::max(rows, 1));
    // At least four blocks: each piece sets up every row once, which narrow pieces repeat.
    return columnBlock * std::max<std::size_t>(4, pieceElements / (columnBlock * height));
}

// The line rule along rows first to last - 1 of a matrix, a step after each.
template <class T, class Step>
void sumRows(PixelMatrix<T>& matrix, int r, std::size_t first, std::size_t last, Step step)
{
    const int cols = matrix.getCols();
    Vector<T> buffer(cols);
    for (std::size_t i = first; i < last; ++i) {
        sumLine(matrix[static_cast<int>(i)].getData(), buffer.getData(), cols, r);
        matrix[static_cast<int>(i)].swap(buffer);
        step();
    }
}

// The line rule along columns first to last - 1, side by side down the rows.
template <class T>
void sumColumns(PixelMatrix<T>& matrix, int r, std::size_t first, std::size_t last)
{
    const int rows = matrix.getRows();
    std::vector<T*> line(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        line[i] = matrix[i].getData() + first;
    AxisSum<T>(static_cast<int>(last - first), r).run(line.data(), rows);
}

} // namespace

template <class T> SumFilter<T>::SumFilter()
{
    setBallModeAllowed(true);
}

template <class T> SumFilter<T>::~SumFilter() = default;

template <class T> void SumFilter<T>::apply(PixelMatrix<T>& matrix)
{
    if (getBallMode())
        applyDisc(matrix);
    else
        applySquare(matrix);
}

template <class T> void SumFilter<T>::apply(VoxelMatrix<T>& volume)
{
    if (getBallMode())
        applyBall(volume);
    else
        applyCube(volume);
}

// Rows in bands, then columns in bands; each line is summed as on one thread.
template <class T> void SumFilter<T>::applySquare(PixelMatrix<T>& matrix)
{
    const int r = getRadius();
    if (r < 1) return;
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    const unsigned int area = static_cast<unsigned int>(rows) * static_cast<unsigned int>(cols);
    const unsigned int total = 2u * area;
    this->notifyStarted("");

    PieceProgress rowSteps(this, total);
    Parallel::forRanges(static_cast<std::size_t>(rows),
                        rowsPerPiece(static_cast<std::size_t>(cols)),
                        [&](std::size_t first, std::size_t last) {
                            sumRows(matrix, r, first, last,
                                    [&] { rowSteps.add(static_cast<unsigned int>(cols)); });
                        });
    rowSteps.finish();

    // The columns run side by side along the rows; each column's step is then reported.
    Parallel::forRanges(
        static_cast<std::size_t>(cols), columnsPerPiece(rows),
        [&](std::size_t first, std::size_t last) { sumColumns(matrix, r, first, last); });
    for (int j = 0; j < cols; ++j)
        this->notifyProgressed(
            area + static_cast<unsigned int>(j + 1) * static_cast<unsigned int>(rows), total);
    this->notifyFinished("");
}

// Slabs of planes, then bands of rows along the planes.
template <class T> void SumFilter<T>::applyCube(VoxelMatrix<T>& volume)
{
    const int r = getRadius();
    if (r < 1) return;
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    const unsigned int total =
        2u * static_cast<unsigned int>(planes) + static_cast<unsigned int>(rows);
    this->notifyStarted("");

    {
        PieceProgress planeSteps(this, total);
        const std::size_t planeElements = static_cast<std::size_t>(std::max(cols, 1)) *
                                          static_cast<std::size_t>(std::max(rows, 1));
        Parallel::forRanges(static_cast<std::size_t>(planes), rowsPerPiece(planeElements),
                            [&](std::size_t first, std::size_t last) {
                                for (std::size_t p = first; p < last; ++p) {
                                    PixelMatrix<T>& plane = volume[static_cast<int>(p)];
                                    sumRows(plane, r, 0, static_cast<std::size_t>(rows), [] {});
                                    sumColumns(plane, r, 0, static_cast<std::size_t>(cols));
                                    planeSteps.add(2);
                                }
                            });
        planeSteps.finish();
    }

    PieceProgress rowSteps(this, total, 2u * static_cast<unsigned int>(planes));
    const std::size_t lineElements =
        static_cast<std::size_t>(std::max(cols, 1)) * static_cast<std::size_t>(std::max(planes, 1));
    // The sums and ring of a line, lent to one piece at a time.
    ScratchPool<AxisSum<T>> axes([&] { return std::make_unique<AxisSum<T>>(cols, r); });
    Parallel::forRanges(static_cast<std::size_t>(rows), rowsPerPiece(lineElements),
                        [&](std::size_t first, std::size_t last) {
                            std::vector<T*> line(static_cast<std::size_t>(planes));
                            const auto axis = axes.take();
                            for (std::size_t i = first; i < last; ++i) {
                                for (int p = 0; p < planes; ++p)
                                    line[p] = volume[p][static_cast<int>(i)].getData();
                                axis->run(line.data(), planes);
                                rowSteps.pieceDone();
                            }
                        });
    rowSteps.finish();
    this->notifyFinished("");
}

// Bands of output rows, each written by one piece from the untouched matrix.
template <class T> void SumFilter<T>::applyDisc(PixelMatrix<T>& matrix) const
{
    Vector<int> dr, dc;
    getDiscOffsets(getRadius(), dr, dc);
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    const int n = dr.getSize();

    PixelMatrix<T> result(rows, cols);
    const std::size_t work = static_cast<std::size_t>(std::max(cols, 1)) * std::max(n, 1);
    Parallel::forRanges(static_cast<std::size_t>(rows), rowsPerPiece(work),
                        [&](std::size_t first, std::size_t last) {
                            std::vector<PointSum<T>> sum(static_cast<std::size_t>(cols));
                            for (int i = static_cast<int>(first); i < static_cast<int>(last); ++i) {
                                for (int j = 0; j < cols; ++j)
                                    sum[j] = 0;
                                // In list order, so that each element adds its neighbours in that
                                // order.
                                for (int k = 0; k < n; ++k) {
                                    const int row = i + dr[k];
                                    if (row < 0 || row >= rows) continue;
                                    addShifted<T>(sum.data(), matrix[row].getData(), cols, dc[k]);
                                }
                                T* dst = result[i].getData();
                                for (int j = 0; j < cols; ++j)
                                    dst[j] = static_cast<T>(sum[j]);
                            }
                        });
    matrix.swap(result);
}

// Bands of output rows numbered plane by plane.
template <class T> void SumFilter<T>::applyBall(VoxelMatrix<T>& volume) const
{
    Vector<int> dr, dc, dp;
    getBallOffsets(getRadius(), dr, dc, dp);
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    const int n = dr.getSize();

    VoxelMatrix<T> result(rows, cols, planes);
    result.setVoxelCalibration(volume.getVoxelCalibration());
    const std::size_t lines = static_cast<std::size_t>(rows) * static_cast<std::size_t>(planes);
    const std::size_t work = static_cast<std::size_t>(std::max(cols, 1)) * std::max(n, 1);
    Parallel::forRanges(lines, rowsPerPiece(work), [&](std::size_t first, std::size_t last) {
        std::vector<PointSum<T>> sum(static_cast<std::size_t>(cols));
        for (std::size_t q = first; q < last; ++q) {
            const int p = static_cast<int>(q / static_cast<std::size_t>(rows));
            const int i = static_cast<int>(q % static_cast<std::size_t>(rows));
            for (int j = 0; j < cols; ++j)
                sum[j] = 0;
            for (int k = 0; k < n; ++k) {
                const int row = i + dr[k];
                const int plane = p + dp[k];
                if (row < 0 || row >= rows || plane < 0 || plane >= planes) continue;
                addShifted<T>(sum.data(), volume[plane][row].getData(), cols, dc[k]);
            }
            T* dst = result[p][i].getData();
            for (int j = 0; j < cols; ++j)
                dst[j] = static_cast<T>(sum[j]);
        }
    });
    volume.swap(result);
}

#define VOXIRA_INSTANTIATE_SUM_FILTER(T) template class SumFilter<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_SUM_FILTER)
#undef VOXIRA_INSTANTIATE_SUM_FILTER

} // namespace voxira
