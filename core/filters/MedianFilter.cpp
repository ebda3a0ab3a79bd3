#include "core/filters/MedianFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/filters/MedianNetworks.h"
#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

// The bounds of the cell-numbered window. For the floating types they are the infinities, so
// that an infinite value, too, stops at them.
template <class T> T lowestBound()
{
    if constexpr (std::numeric_limits<T>::has_infinity)
        return -std::numeric_limits<T>::infinity();
    else
        return std::numeric_limits<T>::lowest();
}

template <class T> T highestBound()
{
    if constexpr (std::numeric_limits<T>::has_infinity)
        return std::numeric_limits<T>::infinity();
    else
        return std::numeric_limits<T>::max();
}

// A value that compares equal to another value without being the same (a negative zero) or
// that compares with nothing (NaN). Where a neighbourhood holds none, its median is the same
// whatever way it is found.
template <class T> bool isAmbiguous(T x)
{
    if constexpr (std::is_floating_point_v<T>)
        return std::isnan(x) || (x == 0 && std::signbit(x));
    else
        return false;
}

// Per source line, whether it holds an ambiguous value.
template <class T> bool hasAmbiguous(const T* line, int n)
{
    for (int i = 0; i < n; ++i)
        if (isAmbiguous(line[i])) return true;
    return false;
}

// Window values of one column, sorted: small columns by counting each value's rank (no
// branches), larger ones by std::sort. Equal values are the same here, so any order of them
// is the sorted one.
template <class T> void sortColumn(const T* const* lines, int x, T* column, int k)
{
    if (k <= 16) {
        T v[16];
        for (int l = 0; l < k; ++l)
            v[l] = lines[l][x];
        for (int i = 0; i < k; ++i) {
            int rank = 0;
            for (int j = 0; j < k; ++j)
                rank += (v[j] < v[i]) | ((v[j] == v[i]) & (j < i));
            column[rank] = v[i];
        }
    } else {
        for (int l = 0; l < k; ++l)
            column[l] = lines[l][x];
        std::sort(column, column + k);
    }
}

// The number of values of the sorted column below p (orEqual: not above p).
template <class T, bool orEqual> int countBelow(const T* column, int k, T p)
{
    const T* base = column;
    int n = k;
    while (n > 1) {
        const int half = n / 2;
        const bool below = orEqual ? !(p < base[half]) : base[half] < p;
        base = below ? base + half : base;
        n -= half;
    }
    const bool last = orEqual ? !(p < *base) : *base < p;
    return static_cast<int>(base - column) + last;
}

} // namespace

// The value of 0-based rank h among the values of the m sorted columns, found from the
// previous median p: the values below and not above p are counted, and when h lies outside
// the ranks of p the values next to it are taken one by one, the largest below p first when
// walking down, the smallest above it first when walking up.
template <class T>
T MedianFilter<T>::Window::selectFromColumns(T* const* columns, int m, int k, T p, int h)
{
    int* at = columnIndex_.get();
    int below = 0;
    for (int j = 0; j < m; ++j) {
        at[j] = countBelow<T, false>(columns[j], k, p);
        below += at[j];
    }
    if (h < below) {
        T v = p;
        for (int steps = below - h; steps > 0; --steps) {
            int best = -1;
            for (int j = 0; j < m; ++j)
                if (at[j] > 0 && (best < 0 || columns[best][at[best] - 1] < columns[j][at[j] - 1]))
                    best = j;
            v = columns[best][--at[best]];
        }
        return v;
    }
    int notAbove = 0;
    for (int j = 0; j < m; ++j) {
        at[j] = countBelow<T, true>(columns[j], k, p);
        notAbove += at[j];
    }
    if (h < notAbove) return p;
    T v = p;
    for (int steps = h - notAbove + 1; steps > 0; --steps) {
        int best = -1;
        for (int j = 0; j < m; ++j)
            if (at[j] < k && (best < 0 || columns[j][at[j]] < columns[best][at[best]])) best = j;
        v = columns[best][at[best]++];
    }
    return v;
}

template <class T> MedianFilter<T>::MedianFilter() = default;

template <class T> MedianFilter<T>::~MedianFilter() = default;

template <class T> void MedianFilter<T>::apply(PixelMatrix<T>& matrix)
{
    if (getIterations() == 1)
        applyOnce(matrix);
    else
        applyIterated(matrix);
}

template <class T> void MedianFilter<T>::apply(VoxelMatrix<T>& volume)
{
    if (getIterations() == 1)
        applyOnce(volume);
    else
        applyIterated(volume);
}

template <class T>
MedianFilter<T>::Window::Window(int radius, int lines)
    : radius_(radius), windowSize_(lines * (2 * radius + 1)), lineCount_(lines)
{
    const std::size_t side = static_cast<std::size_t>(2 * radius + 1);
    sortedValues_.reset(new T[static_cast<std::size_t>(windowSize_)]);
    sortedColumns_.reset(new T[static_cast<std::size_t>(windowSize_)]);
    windowColumns_.reset(new T*[side]);
    columnIndex_.reset(new int[side]);
    if constexpr (std::is_floating_point_v<T>) {
        sortedWindow.reset(new WindowEntry[static_cast<std::size_t>(windowSize_) + 2]);
        cellPositions.setSize(windowSize_ + 2);
    }
}

template <class T> void MedianFilter<T>::Window::resetWindow()
{
    const int w = windowSize_;
    sortedWindow[0] = WindowEntry{lowestBound<T>(), 0};
    for (int j = 1; j <= w + 1; ++j)
        sortedWindow[j] = WindowEntry{highestBound<T>(), 0};
    unsigned int* position = cellPositions.getData();
    for (int j = 0; j <= w + 1; ++j)
        position[j] = static_cast<unsigned int>(j);
}

template <class T> void MedianFilter<T>::Window::replaceCell(int cell, T value)
{
    WindowEntry* s = sortedWindow.get();
    unsigned int* position = cellPositions.getData();
    unsigned int i = position[cell];
    // Strict tests: a value never passes an equal one, and a NaN stays where it is.
    while (value > s[i + 1].value) {
        s[i] = s[i + 1];
        --position[s[i].cell];
        ++i;
    }
    while (value < s[i - 1].value) {
        s[i] = s[i - 1];
        ++position[s[i].cell];
        --i;
    }
    s[i] = WindowEntry{value, cell};
    position[cell] = i;
}

template <class T>
void MedianFilter<T>::Window::filterRowByCells(const T* const* lines, int cols, T* out)
{
    const int r = radius_;
    const int w = windowSize_;
    const int k = lineCount_;
    const int middle = (w + 1) / 2;
    resetWindow();
    int cell = 0;
    for (int x = 0; x <= 2 * r; ++x)
        for (int l = 0; l < k; ++l)
            replaceCell(++cell, lines[l][x]);
    out[r] = sortedWindow[middle].value;
    for (int c = r + 1; c < cols - r; ++c) {
        if (cell == w) cell = 0;
        for (int l = 0; l < k; ++l)
            replaceCell(++cell, lines[l][c + r]);
        out[c] = sortedWindow[middle].value;
    }
}

template <class T> void MedianFilter<T>::Window::filterRow(const T* const* lines, int cols, T* out)
{
    const int r = radius_;
    const int k = lineCount_;
    const int m = 2 * r + 1;
    const int middle = (windowSize_ - 1) / 2;
    // The sorted columns of the window in a ring: the column entering at a step takes the slot
    // of the one leaving. The selection does not depend on the order of the columns.
    T* ring = sortedColumns_.get();
    T** columns = windowColumns_.get();
    for (int j = 0; j < m; ++j)
        columns[j] = ring + static_cast<std::size_t>(j) * k;
    T* s = sortedValues_.get();
    int n = 0;
    for (int x = 0; x < m; ++x) {
        sortColumn(lines, x, columns[x], k);
        for (int l = 0; l < k; ++l)
            s[n++] = columns[x][l];
    }
    std::nth_element(s, s + middle, s + n);
    T median = s[middle];
    out[r] = median;
    int entering = 0;
    for (int c = r + 1; c < cols - r; ++c) {
        sortColumn(lines, c + r, columns[entering], k);
        entering = entering + 1 == m ? 0 : entering + 1;
        median = selectFromColumns(columns, m, k, median, middle);
        out[c] = median;
    }
}

namespace detail::median {

// Values 2u and 2u + 1 of a line of n values into even[u] and odd[u] for u < columns, the last
// value standing in for value n where 2 columns = n + 1.
template <class T>
void splitColumns(const T* __restrict line, std::size_t n, T* __restrict even, T* __restrict odd,
                  std::size_t columns)
{
    const std::size_t whole = std::min(columns, n / 2);
    for (std::size_t u = 0; u < whole; ++u) {
        even[u] = line[2 * u];
        odd[u] = line[2 * u + 1];
    }
    for (std::size_t u = whole; u < columns; ++u) {
        even[u] = line[std::min(2 * u, n - 1)];
        odd[u] = line[std::min(2 * u + 1, n - 1)];
    }
}

} // namespace detail::median

// The medians of a 3 x 3 or 5 x 5 window row by selection networks, two pixels at a time. The
// columns are split by parity, so that every step runs over contiguous values: even column 2u,
// odd column 2u + 1; a last odd pixel reads a copy of the last column beyond the row and is not
// written.
template <class T>
void MedianFilter<T>::Window::filterRowByNetwork(const T* const* lines, int cols, T* out)
{
    namespace net = detail::median;
    using net::splitColumns;
    const int r = radius_;
    const int k = 2 * r + 1;
    const std::size_t pixels = static_cast<std::size_t>(cols - 2 * r);
    const std::size_t pairs = (pixels + 1) / 2;
    const std::size_t columns = pairs + static_cast<std::size_t>(r);
    const std::size_t ranks = r == 1 ? 6 : 10;
    const std::size_t merged = columns - 1;
    networkBuffer_.resize(2 * static_cast<std::size_t>(k) * columns + ranks * merged + 2 * pairs);
    T* at = networkBuffer_.data();
    T* even[5];
    T* odd[5];
    T* m[10];
    for (int l = 0; l < k; ++l) {
        even[l] = at;
        odd[l] = at + columns;
        at += 2 * columns;
        splitColumns(lines[l], static_cast<std::size_t>(cols), even[l], odd[l], columns);
    }
    for (std::size_t i = 0; i < ranks; ++i, at += merged)
        m[i] = at;
    T* left = at;
    T* right = at + pairs;
    const T* nextEven[5];
    for (int l = 0; l < k; ++l)
        nextEven[l] = even[l] + 1;
    if (r == 1) {
        net::sortColumns3(even, columns);
        net::sortColumns3(odd, columns);
        net::mergeColumns3(odd, nextEven, m, merged);
        net::pixelPairs3(m, even, odd, left, right, pairs);
    } else {
        net::sortColumns5(even, columns);
        net::sortColumns5(odd, columns);
        net::mergeColumns5(odd, nextEven, m, merged);
        net::pixelPairs5(m, even, odd, left, right, pairs);
    }
    T* o = out + r;
    for (std::size_t t = 0; t < pixels / 2; ++t) {
        o[2 * t] = left[t];
        o[2 * t + 1] = right[t];
    }
    if (pixels % 2) o[pixels - 1] = left[pairs - 1];
}

namespace detail::median {

// Histogram bins: the value minus the lowest one of the matrix, 16 coarse bins of 16.
constexpr std::size_t histogramBins = 256;
constexpr std::size_t fineBins = 16;
using Count = std::uint16_t;

// Histograms of 16 bins, added and subtracted whole, two vectors of eight counts at a time (so
// that a histogram kept across a loop stays in vector registers).
static_assert(histogramBins / fineBins == fineBins);
using CountVector = Count __attribute__((vector_size(16)));

inline CountVector loadCounts(const Count* a)
{
    CountVector v;
    std::memcpy(&v, a, sizeof v);
    return v;
}

inline void storeCounts(Count* a, CountVector v) { std::memcpy(a, &v, sizeof v); }

inline void addBins(Count* __restrict h, const Count* __restrict a)
{
    storeCounts(h, loadCounts(h) + loadCounts(a));
    storeCounts(h + 8, loadCounts(h + 8) + loadCounts(a + 8));
}

inline void subtractBins(Count* __restrict h, const Count* __restrict a)
{
    storeCounts(h, loadCounts(h) - loadCounts(a));
    storeCounts(h + 8, loadCounts(h + 8) - loadCounts(a + 8));
}

inline void moveBins(Count* __restrict h, const Count* __restrict in, const Count* __restrict out)
{
    storeCounts(h, loadCounts(h) + loadCounts(in) - loadCounts(out));
    storeCounts(h + 8, loadCounts(h + 8) + loadCounts(in + 8) - loadCounts(out + 8));
}

// The bin of a 16-bin histogram that holds rank `rank` (0-based) when `below` values lie before
// the first bin; below receives the count before that bin. Prefix sums in two vectors of eight
// counts, without branches: on random data the exit of a scan is mispredicted at nearly every
// pixel. Counts and rank stay below 2^16.

inline CountVector prefixSums(CountVector v)
{
    const CountVector zero{};
    v += __builtin_shufflevector(zero, v, 0, 8, 9, 10, 11, 12, 13, 14);
    v += __builtin_shufflevector(zero, v, 0, 1, 8, 9, 10, 11, 12, 13);
    v += __builtin_shufflevector(zero, v, 0, 1, 2, 3, 8, 9, 10, 11);
    return v;
}

inline std::size_t rankBin(const Count* h, int rank, int& below)
{
    CountVector low, high;
    std::memcpy(&low, h, sizeof low);
    std::memcpy(&high, h + 8, sizeof high);
    const Count start = static_cast<Count>(below);
    low = prefixSums(low) + start;
    high = prefixSums(high) + low[7];
    const Count limit = static_cast<Count>(rank);
    // Lanes whose inclusive prefix is at most the rank: all ones, that is -1.
    const CountVector passed = (CountVector)(low <= limit) + (CountVector)(high <= limit);
    Count sum[8];
    std::memcpy(sum, &passed, sizeof sum);
    const int bin = static_cast<Count>(
        -(sum[0] + sum[1] + sum[2] + sum[3] + sum[4] + sum[5] + sum[6] + sum[7]));
    Count prefix[17];
    prefix[0] = start;
    std::memcpy(prefix + 1, &low, sizeof low);
    std::memcpy(prefix + 9, &high, sizeof high);
    below = prefix[bin];
    return static_cast<std::size_t>(bin);
}

// The integer matrices whose values span fewer than histogramBins values take the histograms;
// low receives the lowest value.
template <class T> bool fitsHistograms(const PixelMatrix<T>& m, T& low)
{
    if constexpr (!std::is_integral_v<T>) {
        return false;
    } else {
        T lo = m[0][0], hi = m[0][0];
        for (int i = 0; i < m.getRows(); ++i) {
            const T* row = m[i].getData();
            for (int j = 0; j < m.getCols(); ++j) {
                lo = std::min(lo, row[j]);
                hi = std::max(hi, row[j]);
            }
        }
        low = lo;
        return static_cast<long long>(hi) - static_cast<long long>(lo) <
               static_cast<long long>(histogramBins);
    }
}

} // namespace detail::median

// Perreault and Hebert's constant-time median (S. Perreault and P. Hebert, 2007, "Median
// filtering in constant time"): a coarse and a fine histogram per column of the window rows,
// moved down one row per output row; along the row the window's coarse histogram takes the
// entering column and drops the leaving one, and the fine histogram of the coarse bin that holds
// the median is brought up to date from the columns only when that bin is needed.
template <class T>
void MedianFilter<T>::applyByHistograms(const PixelMatrix<T>& source, PixelMatrix<T>& matrix, T low,
                                        int first, int last, PieceProgress& progress,
                                        Histograms& histograms) const
{
    const int r = getRadius();
    const int cols = source.getCols();
    const int w = 2 * r + 1;
    const int middle = (w * w - 1) / 2;
    const std::size_t n = static_cast<std::size_t>(cols);
    using namespace detail::median;
    const std::size_t coarseBins = histogramBins / fineBins;
    // Column c's coarse histogram at coarse[c * 16]; bin b of its fine one at fine[(b * n + c) *
    // 16].
    // Plain pointers, which no store in the loops below can be taken to move.
    histograms.coarse.assign(n * coarseBins, 0);
    histograms.fine.assign(coarseBins * n * fineBins, 0);
    Count* const coarse = histograms.coarse.data();
    Count* const fine = histograms.fine.data();
    auto bin = [low](T v) {
        return static_cast<unsigned>(static_cast<long long>(v) - static_cast<long long>(low));
    };
    auto count = [&](std::size_t c, unsigned u, Count step) {
        coarse[c * coarseBins + u / fineBins] += step;
        fine[((u / fineBins) * n + c) * fineBins + u % fineBins] += step;
    };
    const Count minus = static_cast<Count>(-1);
    for (int l = 0; l < w; ++l) {
        const T* row = source[first - r + l].getData();
        for (std::size_t c = 0; c < n; ++c)
            count(c, bin(row[c]), 1);
    }

    Count window[coarseBins];
    Count windowFine[coarseBins][fineBins];
    int updated[coarseBins];
    for (int y = first; y < last; ++y) {
        if (y > first) {
            const T* leaving = source[y - r - 1].getData();
            const T* entering = source[y + r].getData();
            for (std::size_t c = 0; c < n; ++c) {
                count(c, bin(leaving[c]), minus);
                count(c, bin(entering[c]), 1);
            }
        }
        std::fill(window, window + coarseBins, Count(0));
        std::fill(updated, updated + coarseBins, 0);
        for (int c = 0; c < 2 * r; ++c)
            addBins(window, &coarse[static_cast<std::size_t>(c) * coarseBins]);
        T* out = matrix[y].getData();
        for (int x = r; x < cols - r; ++x) {
            addBins(window, &coarse[static_cast<std::size_t>(x + r) * coarseBins]);
            int below = 0;
            const std::size_t b = rankBin(window, middle, below);
            // The fine histogram of bin b covers columns updated[b] - w to updated[b] - 1.
            Count* h = windowFine[b];
            const Count* column = &fine[b * n * fineBins];
            if (updated[b] <= x - r) {
                std::fill(h, h + fineBins, Count(0));
                for (int c = x - r; c <= x + r; ++c)
                    addBins(h, column + static_cast<std::size_t>(c) * fineBins);
            } else {
                for (int c = updated[b]; c <= x + r; ++c)
                    moveBins(h, column + static_cast<std::size_t>(c) * fineBins,
                             column + static_cast<std::size_t>(c - w) * fineBins);
            }
            updated[b] = x + r + 1;
            const std::size_t f = rankBin(h, middle, below);
            out[x] = static_cast<T>(static_cast<long long>(low) +
                                    static_cast<long long>(b * fineBins + f));
            subtractBins(window, &coarse[static_cast<std::size_t>(x - r) * coarseBins]);
        }
        progress.pieceDone();
    }
}

namespace detail::median {

// Output elements a piece takes at least, so that small data run in one piece.
constexpr std::size_t pieceOutputs = 16384;

// Output rows per piece of a 2-D pass: at least four windows high, so that the histograms a
// piece starts from cost little beside the rows it moves them down.
inline std::size_t bandRows(int radius, int outputCols)
{
    const std::size_t windows = 4 * (2 * static_cast<std::size_t>(radius) + 1);
    const std::size_t least = pieceOutputs / static_cast<std::size_t>(std::max(outputCols, 1));
    return std::max<std::size_t>({32, windows, least});
}

// Output rows per piece of the histogram path: more than bandRows, since a piece's histograms
// cost it clearing them and counting a window of rows.
inline std::size_t histogramBandRows(int radius, int outputCols)
{
    return std::max<std::size_t>(64, bandRows(radius, outputCols));
}

// Output planes per piece of a 3-D pass.
inline std::size_t slabPlanes(int outputRows, int outputCols)
{
    const std::size_t plane = static_cast<std::size_t>(std::max(outputRows, 1)) *
                              static_cast<std::size_t>(std::max(outputCols, 1));
    return std::max<std::size_t>(1, pieceOutputs / plane);
}

} // namespace detail::median

template <class T> void MedianFilter<T>::applyOnce(PixelMatrix<T>& matrix)
{
    const int r = getRadius();
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    const long long side = 2LL * r + 1;
    this->notifyStarted("");
    if (r < 0 || rows < side || cols < side) {
        this->notifyFinished("");
        return;
    }
    // Medians are taken from the copy; the matrix receives them. Each piece takes a band of
    // output rows, with a window lent to it.
    const PixelMatrix<T> source(matrix);
    const unsigned int total = static_cast<unsigned int>(rows - 2 * r);
    const std::size_t outputs = static_cast<std::size_t>(rows - 2 * r);
    const std::size_t band = detail::median::bandRows(r, cols - 2 * r);
    PieceProgress progress(this, total);
    // Up to this half-width the histogram counts of a window fit their 16 bits.
    constexpr int histogramRadius = 127;
    T low{};
    if (r > 2 && r <= histogramRadius && detail::median::fitsHistograms(source, low)) {
        ScratchPool<Histograms> pool;
        const std::size_t rowsPerBand = detail::median::histogramBandRows(r, cols - 2 * r);
        Parallel::forRanges(outputs, rowsPerBand, [&](std::size_t begin, std::size_t end) {
            const auto histograms = pool.take();
            applyByHistograms(source, matrix, low, r + static_cast<int>(begin),
                              r + static_cast<int>(end), progress, *histograms);
        });
        progress.finish();
        this->notifyFinished("");
        return;
    }
    std::vector<char> ambiguous(static_cast<std::size_t>(rows), 0);
    if constexpr (std::is_floating_point_v<T>)
        for (int i = 0; i < rows; ++i)
            ambiguous[i] = hasAmbiguous(source[i].getData(), cols);

    const int lineCount = static_cast<int>(side);
    ScratchPool<Window> windows([&] { return std::make_unique<Window>(r, lineCount); });
    Parallel::forRanges(outputs, band, [&](std::size_t begin, std::size_t end) {
        const auto lease = windows.take();
        Window& window = *lease;
        std::vector<const T*> lines(static_cast<std::size_t>(lineCount));
        for (int y = r + static_cast<int>(begin); y < r + static_cast<int>(end); ++y) {
            bool exact = false;
            for (int l = 0; l < lineCount; ++l) {
                lines[l] = source[y - r + l].getData();
                exact = exact || ambiguous[y - r + l];
            }
            if (exact)
                window.filterRowByCells(lines.data(), cols, matrix[y].getData());
            else if (r == 1 || r == 2)
                window.filterRowByNetwork(lines.data(), cols, matrix[y].getData());
            else
                window.filterRow(lines.data(), cols, matrix[y].getData());
            progress.pieceDone();
        }
    });
    progress.finish();
    this->notifyFinished("");
}

template <class T> void MedianFilter<T>::applyOnce(VoxelMatrix<T>& volume)
{
    const int r = getRadius();
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    const long long side = 2LL * r + 1;
    const unsigned int total = static_cast<unsigned int>(rows) * static_cast<unsigned int>(planes);
    this->notifyStarted("");
    if (r < 0 || rows < side || cols < side || planes < side) {
        this->notifyFinished("");
        return;
    }
    const VoxelMatrix<T> source(volume);
    std::vector<char> ambiguous(static_cast<std::size_t>(rows) * planes, 0);
    if constexpr (std::is_floating_point_v<T>)
        Parallel::forEach(static_cast<std::size_t>(planes), [&](std::size_t p) {
            for (int i = 0; i < rows; ++i)
                ambiguous[p * rows + i] =
                    hasAmbiguous(source[static_cast<int>(p)][i].getData(), cols);
        });

    // Slabs of output planes in pieces, each with a window lent to it. The lines of a
    // neighbourhood, plane by plane and, within a plane, row by row: the order in which the window
    // cells of one column are numbered.
    const int lineCount = static_cast<int>(side * side);
    PieceProgress progress(this, total);
    const std::size_t slab = detail::median::slabPlanes(rows - 2 * r, cols - 2 * r);
    const std::size_t outputPlanes = static_cast<std::size_t>(planes - 2 * r);
    ScratchPool<Window> windows([&] { return std::make_unique<Window>(r, lineCount); });
    Parallel::forRanges(outputPlanes, slab, [&](std::size_t first, std::size_t last) {
        const auto lease = windows.take();
        Window& window = *lease;
        std::vector<const T*> lines(static_cast<std::size_t>(lineCount));
        for (int z = r + static_cast<int>(first); z < r + static_cast<int>(last); ++z)
            for (int y = r; y < rows - r; ++y) {
                bool exact = false;
                int l = 0;
                for (int p = z - r; p <= z + r; ++p)
                    for (int i = y - r; i <= y + r; ++i, ++l) {
                        lines[l] = source[p][i].getData();
                        exact = exact || ambiguous[static_cast<std::size_t>(p) * rows + i];
                    }
                if (exact)
                    window.filterRowByCells(lines.data(), cols, volume[z][y].getData());
                else
                    window.filterRow(lines.data(), cols, volume[z][y].getData());
                progress.pieceDone();
            }
    });
    progress.finish();
    this->notifyFinished("");
}

template <class T> void MedianFilter<T>::applyIterated(PixelMatrix<T>& matrix)
{
    MedianFilter<T> pass;
    pass.setRadius(getRadius());
    for (int i = 0; i < getIterations(); ++i)
        pass.applyOnce(matrix);
}

template <class T> void MedianFilter<T>::applyIterated(VoxelMatrix<T>& volume)
{
    MedianFilter<T> pass;
    pass.setRadius(getRadius());
    for (int i = 0; i < getIterations(); ++i)
        pass.applyOnce(volume);
}

#define VOXIRA_INSTANTIATE_MEDIAN_FILTER(T) template class MedianFilter<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_MEDIAN_FILTER)
#undef VOXIRA_INSTANTIATE_MEDIAN_FILTER

} // namespace voxira
