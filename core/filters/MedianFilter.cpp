#include "core/filters/MedianFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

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

// From this many lines per window column on, a step merges the sorted leaving and entering
// columns into the window in one pass instead of moving each value on its own.
constexpr int mergeLines = 5;

// Replaces one occurrence of `leaving` by `entering` in the sorted array s[0..n-1].
template <class T> void replaceSorted(T* s, int n, T leaving, T entering)
{
    if (leaving < entering) {
        T* p = std::lower_bound(s, s + n, leaving);
        T* q = std::lower_bound(p + 1, s + n, entering);
        std::move(p + 1, q, p);
        *(q - 1) = entering;
    } else if (entering < leaving) {
        T* p = std::lower_bound(s, s + n, leaving);
        T* q = std::upper_bound(s, p, entering);
        std::move_backward(q, p, p + 1);
        *q = entering;
    }
}

// Window values of one column, sorted, and the largest once more after them: small columns by
// counting each value's rank (no branches), larger ones by std::sort. Equal values are the same
// here, so any stable order is the sorted one.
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
    column[k] = column[k - 1];
}

// t = s without the values of `leaving` and with those of `entering`, all three sorted and
// `leaving` a part of s; u is scratch of n + 1 values. Both steps choose by selection, not by
// branches, since which side wins is unpredictable. leaving and entering hold k + 1 values,
// the last one only read.
template <class T>
void mergeSorted(const T* s, T* t, T* u, int n, const T* leaving, const T* entering, int k)
{
    int a = 0, kept = 0;
    for (int i = 0; i < n; ++i) {
        const bool drop = (a < k) & (s[i] == leaving[a]);
        u[kept] = s[i];
        kept += !drop;
        a += drop;
    }
    u[kept] = u[kept > 0 ? kept - 1 : 0];
    int i = 0, b = 0;
    for (int o = 0; o < n; ++o) {
        const bool takeEntering = (b < k) & ((i >= kept) | (entering[b] < u[i]));
        t[o] = takeEntering ? entering[b] : u[i];
        b += takeEntering;
        i += !takeEntering;
    }
}

} // namespace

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

template <class T> void MedianFilter<T>::allocateWindow(long long size)
{
    windowSize_ = static_cast<int>(size);
    sortedValues_.reset(new T[static_cast<std::size_t>(windowSize_)]);
    mergedValues_.reset(new T[static_cast<std::size_t>(windowSize_)]);
    keptValues_.reset(new T[static_cast<std::size_t>(windowSize_) + 1]);
    sortedColumns_.reset(new T[static_cast<std::size_t>(lineCount_ + 1) * (2 * getRadius() + 2)]);
    if constexpr (std::is_floating_point_v<T>) {
        sortedWindow.reset(new WindowEntry[static_cast<std::size_t>(windowSize_) + 2]);
        cellPositions.setSize(windowSize_ + 2);
    }
}

template <class T> void MedianFilter<T>::allocateWindow2D()
{
    const long long side = 2LL * getRadius() + 1;
    lineCount_ = static_cast<int>(side);
    allocateWindow(side * side);
}

template <class T> void MedianFilter<T>::allocateWindow3D()
{
    const long long side = 2LL * getRadius() + 1;
    lineCount_ = static_cast<int>(side * side);
    allocateWindow(side * side * side);
}

template <class T> void MedianFilter<T>::resetWindow()
{
    const int w = windowSize_;
    sortedWindow[0] = WindowEntry{lowestBound<T>(), 0};
    for (int j = 1; j <= w + 1; ++j)
        sortedWindow[j] = WindowEntry{highestBound<T>(), 0};
    unsigned int* position = cellPositions.getData();
    for (int j = 0; j <= w + 1; ++j)
        position[j] = static_cast<unsigned int>(j);
}

template <class T> void MedianFilter<T>::replaceCell(int cell, T value)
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

template <class T> void MedianFilter<T>::filterRowByCells(const T* const* lines, int cols, T* out)
{
    const int r = getRadius();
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

template <class T> void MedianFilter<T>::filterRow(const T* const* lines, int cols, T* out)
{
    const int r = getRadius();
    const int w = windowSize_;
    const int k = lineCount_;
    const int middle = (w - 1) / 2;
    T* s = sortedValues_.get();
    int n = 0;
    for (int x = 0; x <= 2 * r; ++x)
        for (int l = 0; l < k; ++l)
            s[n++] = lines[l][x];
    std::sort(s, s + w);
    out[r] = s[middle];
    if (k < mergeLines) {
        for (int c = r + 1; c < cols - r; ++c) {
            for (int l = 0; l < k; ++l)
                replaceSorted(s, w, lines[l][c - r - 1], lines[l][c + r]);
            out[c] = s[middle];
        }
        return;
    }
    // The columns of the window, each sorted once when it enters, in a ring that also holds
    // the column about to leave.
    const int slots = 2 * r + 2;
    T* columns = sortedColumns_.get();
    T* t = mergedValues_.get();
    T* scratch = keptValues_.get();
    auto column = [&](int c) { return columns + static_cast<std::size_t>(c % slots) * (k + 1); };
    for (int x = 0; x <= 2 * r; ++x)
        sortColumn(lines, x, column(x), k);
    for (int c = r + 1; c < cols - r; ++c) {
        T* entering = column(c + r);
        sortColumn(lines, c + r, entering, k);
        mergeSorted(s, t, scratch, w, column(c - r - 1), entering, k);
        std::swap(s, t);
        out[c] = s[middle];
    }
}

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
    allocateWindow2D();
    // Medians are taken from the copy; the matrix receives them.
    const PixelMatrix<T> source(matrix);
    std::vector<char> ambiguous(static_cast<std::size_t>(rows), 0);
    if constexpr (std::is_floating_point_v<T>)
        for (int i = 0; i < rows; ++i)
            ambiguous[i] = hasAmbiguous(source[i].getData(), cols);

    std::vector<const T*> lines(static_cast<std::size_t>(lineCount_));
    const unsigned int total = static_cast<unsigned int>(rows - 2 * r);
    for (int y = r; y < rows - r; ++y) {
        bool exact = false;
        for (int l = 0; l < lineCount_; ++l) {
            lines[l] = source[y - r + l].getData();
            exact = exact || ambiguous[y - r + l];
        }
        if (exact)
            filterRowByCells(lines.data(), cols, matrix[y].getData());
        else
            filterRow(lines.data(), cols, matrix[y].getData());
        this->notifyProgressed(static_cast<unsigned int>(y - r + 1), total);
    }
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
    allocateWindow3D();
    const VoxelMatrix<T> source(volume);
    std::vector<char> ambiguous(static_cast<std::size_t>(rows) * planes, 0);
    if constexpr (std::is_floating_point_v<T>)
        for (int p = 0; p < planes; ++p)
            for (int i = 0; i < rows; ++i)
                ambiguous[static_cast<std::size_t>(p) * rows + i] =
                    hasAmbiguous(source[p][i].getData(), cols);

    // The lines of a neighbourhood, plane by plane and, within a plane, row by row: the order
    // in which the window cells of one column are numbered.
    std::vector<const T*> lines(static_cast<std::size_t>(lineCount_));
    unsigned int done = 0;
    for (int z = r; z < planes - r; ++z)
        for (int y = r; y < rows - r; ++y) {
            bool exact = false;
            int l = 0;
            for (int p = z - r; p <= z + r; ++p)
                for (int i = y - r; i <= y + r; ++i, ++l) {
                    lines[l] = source[p][i].getData();
                    exact = exact || ambiguous[static_cast<std::size_t>(p) * rows + i];
                }
            if (exact)
                filterRowByCells(lines.data(), cols, volume[z][y].getData());
            else
                filterRow(lines.data(), cols, volume[z][y].getData());
            this->notifyProgressed(++done, total);
        }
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
