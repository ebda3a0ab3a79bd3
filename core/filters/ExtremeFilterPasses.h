#pragma once

// The passes shared by MaxFilter<T> and MinFilter<T>; included by their .cpp files only.
// Order::better(a, b) is the strict comparison that lets a replace b: a > b for the maximum,
// a < b for the minimum. Values are only compared and copied, so every result is bit for bit
// one of the inputs, and a NaN never replaces anything.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/filters/NeighbourhoodFilter.h"
#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/foundation/ProgressSubject.h"
#include "core/foundation/Vector.h"
#include "core/imaging/PixelMatrix.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira::detail {

struct Larger {
    template <class T> static bool better(T a, T b) { return a > b; }
};

struct Smaller {
    template <class T> static bool better(T a, T b) { return a < b; }
};

// Running extreme of half-width r >= 1 along x[0..n-1] into y (distinct): one running value,
// replaced by a strictly better entering value, and rescanned over the whole window only when
// the leaving value equals it.
template <class Order, class T> void extremeLine(const T* x, T* y, int n, int r)
{
    if (n <= 0) return;
    if (r > n) r = n; // a window wider than the line: the same steps as r = n
    T m = x[0];
    for (int k = 1; k < r && k < n; ++k)
        if (Order::better(x[k], m)) m = x[k];
    for (int j = 0; j <= r && j < n; ++j) {
        if (j + r <= n - 1 && Order::better(x[j + r], m)) m = x[j + r];
        y[j] = m;
    }
    for (int j = r + 1; j <= n - r - 1; ++j) {
        const T entering = x[j + r];
        if (Order::better(entering, m)) {
            m = entering;
        } else if (x[j - r - 1] == m) {
            m = x[j - r];
            for (int k = j - r + 1; k <= j + r; ++k)
                if (Order::better(x[k], m)) m = x[k];
        }
        y[j] = m;
    }
    for (int j = std::max(r + 1, n - r); j < n; ++j) {
        if (x[j - r - 1] == m) {
            m = x[j - r];
            for (int k = j - r + 1; k < n; ++k)
                if (Order::better(x[k], m)) m = x[k];
        }
        y[j] = m;
    }
}

// Inside a mask: an element whose mask value is not equal to zero (NaN inside, -0 outside).
template <class T> bool inside(T maskValue)
{
    return maskValue != T(0);
}

// Masked extreme of half-width r >= 1: an element outside the mask keeps its value; one
// inside takes the best of itself and the masked elements of its clipped window, by a direct
// scan in increasing order.
template <class Order, class T>
void maskedExtremeLine(const T* x, T* y, const T* mask, int n, int r)
{
    for (int i = 0; i < n; ++i) {
        T e = x[i];
        if (inside(mask[i])) {
            const int first = static_cast<int>(std::max<std::int64_t>(0, std::int64_t(i) - r));
            const int last = static_cast<int>(std::min<std::int64_t>(n - 1, std::int64_t(i) + r));
            for (int j = first; j <= last; ++j)
                if (inside(mask[j]) && Order::better(x[j], e)) e = x[j];
        }
        y[i] = e;
    }
}

// Values whose extreme is the same whatever way it is found: all but NaN and negative zero.
// Lines of such values take the direct passes below; other lines take the running extreme,
// whose steps decide which of several equal zeros, or whether a NaN, ends in a result.
template <class T> bool plainValue(T x)
{
    if constexpr (std::is_floating_point_v<T>)
        return !(std::isnan(x) || (x == 0 && std::signbit(x)));
    else
        return true;
}

template <class T> bool plainLine(const T* x, int n)
{
    if constexpr (std::is_floating_point_v<T>) {
        for (int i = 0; i < n; ++i)
            if (!plainValue(x[i])) return false;
    }
    return true;
}

template <class Order, class T> T best(T a, T b)
{
    return Order::better(b, a) ? b : a;
}

// The value that every other value may replace: the start of a clipped window.
template <class Order, class T> T worst()
{
    constexpr bool larger = std::is_same_v<Order, Larger>;
    if constexpr (std::numeric_limits<T>::has_infinity)
        return larger ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    else
        return larger ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

// y[i] = best of a[i] and b[i] for i < n; y may be a, never overlap b otherwise. Unsigned
// 16-bit values go eight at a time by saturated differences (SSE2 has no 16-bit unsigned
// minimum or maximum, and compilers select through comparisons instead): the maximum is
// b + (a -sat b), the minimum a - (a -sat b), the same values as the comparison gives.
template <class Order, class T> void bestRun(const T* a, const T* b, T* y, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, unsigned short>) {
        for (; i + 8 <= n; i += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i over = _mm_subs_epu16(x, z);
            const __m128i m =
                std::is_same_v<Order, Larger> ? _mm_add_epi16(z, over) : _mm_sub_epi16(x, over);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(y + i), m);
        }
    }
#endif
    for (; i < n; ++i)
        y[i] = best<Order>(a[i], b[i]);
}

// One doubling step: b[i] = best of a[i] and a[i + span] for i < count. Indices are
// std::size_t: int ones wrap under -fwrapv, and the loops would not be vectorised.
template <class Order, class T>
void spanStep(const T* __restrict a, T* __restrict b, int count, int span)
{
    bestRun<Order>(a, a + span, b, static_cast<std::size_t>(std::max(count, 0)));
}

// Windows of plain values by doubling spans: after the step of span s, entry i holds the
// extreme of entries i .. i + 2s - 1; the window of w = 2r + 1 is the extreme of two spans of
// the largest power P <= w, at i and i + w - P. log2(w) + 1 comparisons per value whatever the
// radius, and every step runs over contiguous values. The padded line p holds n + 2r values,
// the r first and last ones worst<Order>(); p and the scratch line t (as long) are overwritten.
template <class Order, class T> void spanLine(T* p, T* t, T* y, int n, int r)
{
    const int w = 2 * r + 1;
    const int length = n + 2 * r;
    int span = 1;
    for (; 2 * span <= w; span *= 2) {
        spanStep<Order>(p, t, length - 2 * span + 1, span);
        std::swap(p, t);
    }
    spanStep<Order>(p, y, n, w - span);
}

// y[c] = best of a[c] and b[c]; y may be a, never b.
template <class Order, class T> void bestOf(const T* a, const T* __restrict b, T* y, int width)
{
    const std::size_t n = static_cast<std::size_t>(std::max(width, 0));
    if constexpr (std::is_same_v<T, unsigned short>) {
        bestRun<Order>(a, b, y, n);
    } else if (y == a) {
        for (std::size_t c = 0; c < n; ++c)
            y[c] = best<Order>(y[c], b[c]);
    } else {
        for (std::size_t c = 0; c < n; ++c)
            y[c] = best<Order>(a[c], b[c]);
    }
}

// The same across n + 2r padded rows of `width` values each, `stride` apart, into out[j]
// (row j of the result); the rows hold spans of `span` already.
template <class Order, class T>
void spanRows(T* p, std::size_t stride, int width, int n, int r, T* const* out, int span)
{
    const int w = 2 * r + 1;
    const int length = n + 2 * r;
    for (; 2 * span <= w; span *= 2)
        for (int i = 0; i + 2 * span <= length; ++i) {
            T* a = p + static_cast<std::size_t>(i) * stride;
            bestOf<Order>(a, a + static_cast<std::size_t>(span) * stride, a, width);
        }
    const std::size_t offset = static_cast<std::size_t>(w - span) * stride;
    for (int j = 0; j < n; ++j) {
        const T* a = p + static_cast<std::size_t>(j) * stride;
        bestOf<Order>(a, a + offset, out[j], width);
    }
}

// A half-width beyond the line gives the extreme of the whole line everywhere, as n - 1 does.
inline int clampRadius(int r, int n)
{
    return std::min(r, std::max(n - 1, 0));
}

template <class T> struct AxisWork {
    std::vector<T> padded;
    std::vector<T> scratch;
    std::vector<T> gathered;
    std::vector<T> filtered;
    std::vector<char> mixed;
    std::vector<int> lines;
    std::vector<T*> out;
    std::vector<T> none;
    // The masked passes' lines of values, results and mask values.
    std::vector<T> in;
    std::vector<T> result;
    std::vector<T> gate;
};

// The scratch lent to the pieces of the passes: at one thread a single AxisWork serves every
// pass, and at any count a large one is taken by many pieces in turn.
template <class T> using AxisWorkPool = ScratchPool<AxisWork<T>>;

// The extreme over the clipped window of every element of a line; plain lines by doubling
// spans, the others by the running extreme.
template <class Order, class T>
void filterRowLine(const T* x, T* y, int n, int r, AxisWork<T>& work)
{
    if (!plainLine(x, n)) {
        extremeLine<Order>(x, y, n, r);
        return;
    }
    r = clampRadius(r, n);
    const std::size_t length = static_cast<std::size_t>(n) + 2 * static_cast<std::size_t>(r);
    work.padded.resize(length);
    work.scratch.resize(length);
    std::fill(work.padded.begin(), work.padded.begin() + r, worst<Order, T>());
    std::fill(work.padded.end() - r, work.padded.end(), worst<Order, T>());
    std::copy(x, x + n, work.padded.begin() + r);
    spanLine<Order>(work.padded.data(), work.scratch.data(), y, n, r);
}

// Values per strip of the positions pass: a strip of every position stays in the caches.
constexpr std::size_t stripBytes = 256;

// The extreme along an axis whose positions are the n arrays pos[0..n-1] of len elements,
// element e of every position forming one line, in place. Lines of plain values are done side
// by side by doubling spans, in strips of elements copied into a padded block; the other lines
// are gathered first and run one by one through the running extreme.
template <class Order, class T>
void extremeAcross(T* const* pos, int n, int len, int r, AxisWork<T>& work)
{
    if (n <= 0 || len <= 0) return;
    const std::size_t count = static_cast<std::size_t>(len);
    work.lines.clear();
    if constexpr (std::is_floating_point_v<T>) {
        work.mixed.assign(count, 0);
        for (int p = 0; p < n; ++p)
            for (int e = 0; e < len; ++e)
                if (!plainValue(pos[p][e])) work.mixed[e] = 1;
        for (int e = 0; e < len; ++e)
            if (work.mixed[e]) work.lines.push_back(e);
    }

    const std::size_t m = work.lines.size();
    const std::size_t length = static_cast<std::size_t>(n);
    work.gathered.resize(m * length);
    work.filtered.resize(m * length);
    for (int p = 0; p < n; ++p)
        for (std::size_t k = 0; k < m; ++k)
            work.gathered[k * length + p] = pos[p][work.lines[k]];

    const int q = clampRadius(r, n);
    const std::size_t stride = std::max<std::size_t>(1, stripBytes / sizeof(T));
    const std::size_t padded = length + 2 * static_cast<std::size_t>(q);
    work.padded.resize(padded * stride);
    work.out.resize(length);
    work.none.assign(stride, worst<Order, T>());
    for (std::size_t e0 = 0; e0 < count; e0 += stride) {
        const int width = static_cast<int>(std::min(stride, count - e0));
        T* block = work.padded.data();
        // Padded row i is position i - q; the first step of two rows reads them in place.
        auto source = [&](std::size_t i) -> const T* {
            const std::size_t p = i - static_cast<std::size_t>(q);
            return i < static_cast<std::size_t>(q) || p >= length ? work.none.data() : pos[p] + e0;
        };
        if (q == 0) {
            for (std::size_t i = 0; i < padded; ++i)
                std::copy(source(i), source(i) + width, block + i * stride);
        } else {
            for (std::size_t i = 0; i + 1 < padded; ++i)
                bestOf<Order>(source(i), source(i + 1), block + i * stride, width);
        }
        for (std::size_t p = 0; p < length; ++p)
            work.out[p] = pos[p] + e0;
        spanRows<Order>(block, stride, width, n, q, work.out.data(), q == 0 ? 1 : 2);
    }

    for (std::size_t k = 0; k < m; ++k)
        extremeLine<Order>(work.gathered.data() + k * length, work.filtered.data() + k * length, n,
                           r);
    for (int p = 0; p < n; ++p)
        for (std::size_t k = 0; k < m; ++k)
            pos[p][work.lines[k]] = work.filtered[k * length + p];
}

// Elements a piece of a pass takes at least: fewer cost more in starting the piece than in
// filtering them.
constexpr std::size_t pieceElements = 32768;

// Rows per piece of a rows pass over rows of `cols` elements.
inline std::size_t rowsPerPiece(int cols)
{
    return std::max<std::size_t>(1, pieceElements / static_cast<std::size_t>(std::max(cols, 1)));
}

// Columns per piece of a columns pass over `rows` rows: a whole number of `block`s.
inline std::size_t columnsPerPiece(int rows, std::size_t block)
{
    const std::size_t height = static_cast<std::size_t>(std::max(rows, 1));
    return block * std::max<std::size_t>(1, pieceElements / (block * height));
}

// The unmasked rows pass over rows first to last - 1 of a matrix (half-width r >= 1).
template <class Order, class T>
void extremeRows(PixelMatrix<T>& m, int r, int first, int last, AxisWork<T>& work)
{
    Vector<T> line(m.getCols());
    for (int i = first; i < last; ++i) {
        filterRowLine<Order>(m[i].getData(), line.getData(), m.getCols(), r, work);
        m[i].swap(line);
    }
}

// The unmasked columns pass over columns first to last - 1.
template <class Order, class T>
void extremeColumns(PixelMatrix<T>& m, int r, int first, int last, AxisWork<T>& work)
{
    const int rows = m.getRows();
    std::vector<T*> pos(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        pos[i] = m[i].getData() + first;
    extremeAcross<Order>(pos.data(), rows, last - first, r, work);
}

// The unmasked rows pass, then columns pass, of a matrix (half-width r >= 1), on this thread.
template <class Order, class T> void extremePlane(PixelMatrix<T>& m, int r, AxisWork<T>& work)
{
    extremeRows<Order>(m, r, 0, m.getRows(), work);
    extremeColumns<Order>(m, r, 0, m.getCols(), work);
}

// The same in pieces: bands of rows, then bands of columns of whole strips, each piece with
// scratch lent to it. Every line is filtered as on one thread.
template <class Order, class T> void extremePlane(PixelMatrix<T>& m, int r)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    AxisWorkPool<T> pool;
    Parallel::forRanges(static_cast<std::size_t>(rows), rowsPerPiece(cols),
                        [&](std::size_t first, std::size_t last) {
                            const auto work = pool.take();
                            extremeRows<Order>(m, r, static_cast<int>(first),
                                               static_cast<int>(last), *work);
                        });
    const std::size_t strip = std::max<std::size_t>(1, stripBytes / sizeof(T));
    Parallel::forRanges(static_cast<std::size_t>(cols), columnsPerPiece(rows, strip),
                        [&](std::size_t first, std::size_t last) {
                            const auto work = pool.take();
                            extremeColumns<Order>(m, r, static_cast<int>(first),
                                                  static_cast<int>(last), *work);
                        });
}

// Columns of the masked passes are filtered in blocks gathered into contiguous lines.
constexpr int columnBlock = 32;

// The masked rows pass over rows first to last - 1; the mask covers the matrix.
template <class Order, class T>
void maskedExtremeRows(PixelMatrix<T>& m, const PixelMatrix<T>& mask, int r, int first, int last)
{
    const int cols = m.getCols();
    Vector<T> work(cols);
    for (int i = first; i < last; ++i) {
        maskedExtremeLine<Order>(m[i].getData(), work.getData(), mask[i].getData(), cols, r);
        m[i].swap(work);
    }
}

// The masked columns pass over the blocks of columns from first (a block start) to last - 1.
template <class Order, class T>
void maskedExtremeColumns(PixelMatrix<T>& m, const PixelMatrix<T>& mask, int r, int first, int last,
                          AxisWork<T>& work)
{
    const int rows = m.getRows();
    if (rows == 0) return;
    const std::size_t n = static_cast<std::size_t>(rows);
    // Every value read below is written first.
    work.in.resize(n * columnBlock);
    work.result.resize(n * columnBlock);
    work.gate.resize(n * columnBlock);
    T* const in = work.in.data();
    T* const out = work.result.data();
    T* const gate = work.gate.data();
    for (int c0 = first; c0 < last; c0 += columnBlock) {
        const int b = std::min(columnBlock, last - c0);
        for (int i = 0; i < rows; ++i) {
            const T* row = m[i].getData() + c0;
            const T* maskRow = mask[i].getData() + c0;
            for (int c = 0; c < b; ++c) {
                in[c * n + i] = row[c];
                gate[c * n + i] = maskRow[c];
            }
        }
        for (int c = 0; c < b; ++c)
            maskedExtremeLine<Order>(in + c * n, out + c * n, gate + c * n, rows, r);
        for (int i = 0; i < rows; ++i) {
            T* row = m[i].getData() + c0;
            for (int c = 0; c < b; ++c)
                row[c] = out[c * n + i];
        }
    }
}

// The masked rows pass, then columns pass, on this thread.
template <class Order, class T>
void maskedExtremePlaneHere(PixelMatrix<T>& m, const PixelMatrix<T>& mask, int r,
                            AxisWork<T>& work)
{
    maskedExtremeRows<Order>(m, mask, r, 0, m.getRows());
    maskedExtremeColumns<Order>(m, mask, r, 0, m.getCols(), work);
}

// The same in pieces of rows, then of blocks of columns.
template <class Order, class T>
void maskedExtremePlane(PixelMatrix<T>& m, const PixelMatrix<T>& mask, int r)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    Parallel::forRanges(static_cast<std::size_t>(rows), rowsPerPiece(cols),
                        [&](std::size_t first, std::size_t last) {
                            maskedExtremeRows<Order>(m, mask, r, static_cast<int>(first),
                                                     static_cast<int>(last));
                        });
    AxisWorkPool<T> pool;
    Parallel::forRanges(static_cast<std::size_t>(cols), columnsPerPiece(rows, columnBlock),
                        [&](std::size_t first, std::size_t last) {
                            const auto work = pool.take();
                            maskedExtremeColumns<Order>(m, mask, r, static_cast<int>(first),
                                                        static_cast<int>(last), *work);
                        });
}

// The pass along the planes of a volume whose planes have been filtered, for rows first to
// last - 1; a step of progress after each row.
template <class Order, class T>
void extremeAlongPlanes(VoxelMatrix<T>& v, const VoxelMatrix<T>* mask, int r, int first, int last,
                        PieceProgress& progress, AxisWork<T>& work)
{
    const int cols = v.getCols();
    const int planes = v.getPlanes();
    const std::size_t n = static_cast<std::size_t>(planes);
    const std::size_t size = mask ? n * static_cast<std::size_t>(cols) : 0;
    // Every value read below is written first.
    work.in.resize(size);
    work.result.resize(size);
    work.gate.resize(size);
    T* const in = work.in.data();
    T* const out = work.result.data();
    T* const gate = work.gate.data();
    std::vector<T*> pos(n);
    for (int i = first; i < last; ++i) {
        if (!mask) {
            for (int p = 0; p < planes; ++p)
                pos[p] = v[p][i].getData();
            extremeAcross<Order>(pos.data(), planes, cols, r, work);
        } else {
            for (int p = 0; p < planes; ++p) {
                const T* row = v[p][i].getData();
                const T* maskRow = (*mask)[p][i].getData();
                for (int c = 0; c < cols; ++c) {
                    in[c * n + p] = row[c];
                    gate[c * n + p] = maskRow[c];
                }
            }
            for (int c = 0; c < cols; ++c)
                maskedExtremeLine<Order>(in + c * n, out + c * n, gate + c * n, planes, r);
            for (int p = 0; p < planes; ++p) {
                T* row = v[p][i].getData();
                for (int c = 0; c < cols; ++c)
                    row[c] = out[c * n + p];
            }
        }
        progress.pieceDone();
    }
}

// The 3-D operation: every plane (with its mask plane), in slabs of planes, then the lines
// along the planes in bands of rows. Progress: 2 (p + 1) of R + 2P after plane p, then
// 2P + i + 1 after row i.
template <class Order, class T>
void extremeVolume(VoxelMatrix<T>& v, std::type_identity_t<const VoxelMatrix<T>*> mask, int r,
                   ProgressSubject& progress)
{
    const unsigned int planes = static_cast<unsigned int>(v.getPlanes());
    const unsigned int rows = static_cast<unsigned int>(v.getRows());
    const unsigned int total = rows + 2u * planes;
    progress.notifyStarted("");
    AxisWorkPool<T> pool;
    {
        PieceProgress planeSteps(&progress, total);
        const std::size_t plane = static_cast<std::size_t>(std::max(v.getCols(), 1)) *
                                  static_cast<std::size_t>(std::max(v.getRows(), 1));
        const std::size_t slab = std::max<std::size_t>(1, pieceElements / plane);
        Parallel::forRanges(planes, slab, [&](std::size_t first, std::size_t last) {
            const auto work = pool.take();
            for (std::size_t p = first; p < last; ++p) {
                const int k = static_cast<int>(p);
                if (mask)
                    maskedExtremePlaneHere<Order>(v[k], (*mask)[k], r, *work);
                else
                    extremePlane<Order>(v[k], r, *work);
                planeSteps.add(2);
            }
        });
        planeSteps.finish();
    }
    PieceProgress rowSteps(&progress, total, 2u * planes);
    const std::size_t lineElements =
        static_cast<std::size_t>(std::max(v.getCols(), 1)) * std::max(v.getPlanes(), 1);
    Parallel::forRanges(rows, std::max<std::size_t>(1, pieceElements / lineElements),
                        [&](std::size_t first, std::size_t last) {
                            const auto work = pool.take();
                            extremeAlongPlanes<Order>(v, mask, r, static_cast<int>(first),
                                                      static_cast<int>(last), rowSteps, *work);
                        });
    rowSteps.finish();
    progress.notifyFinished("");
}

// A mask must reach at least as far as the matrix in every direction.
template <class T>
void checkMask(const PixelMatrix<T>& m, const PixelMatrix<T>& mask, const std::string& where)
{
    if (mask.getRows() < m.getRows() || mask.getCols() < m.getCols())
        throwError<SizeError>(where, "Mask smaller than the image");
}

template <class T>
void checkMask(const VoxelMatrix<T>& v, const VoxelMatrix<T>& mask, const std::string& where)
{
    if (mask.getRows() < v.getRows() || mask.getCols() < v.getCols() ||
        mask.getPlanes() < v.getPlanes())
        throwError<SizeError>(where, "Mask smaller than the volume");
}

// The line members: the result at least as long as the line, and the line copied first when
// both are the same vector; a half-width below 1 copies the line.
template <class Order, class T>
void filterLineChecked(const Vector<T>& line, Vector<T>& result,
                       std::type_identity_t<const Vector<T>*> mask, int r, const std::string& where)
{
    const int n = line.getSize();
    if (result.getSize() < n) throwError<SizeError>(where, "Result shorter than the line");
    if (mask && mask->getSize() < n) throwError<SizeError>(where, "Mask shorter than the line");
    Vector<T> lineCopy, maskCopy;
    const T* x = line.getData();
    if (&line == &result) {
        lineCopy = line;
        x = lineCopy.getData();
    }
    const T* gate = mask ? mask->getData() : nullptr;
    if (mask == &result) {
        maskCopy = *mask;
        gate = maskCopy.getData();
    }
    T* y = result.getData();
    if (r < 1) {
        for (int i = 0; i < n; ++i)
            y[i] = x[i];
    } else if (gate) {
        maskedExtremeLine<Order>(x, y, gate, n, r);
    } else {
        extremeLine<Order>(x, y, n, r);
    }
}

} // namespace voxira::detail
