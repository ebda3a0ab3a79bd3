#pragma once

// The passes shared by MaxFilter<T> and MinFilter<T>; included by their .cpp files only.
// Order::better(a, b) is the strict comparison that lets a replace b: a > b for the maximum,
// a < b for the minimum. Values are only compared and copied, so every result is bit for bit
// one of the inputs, and a NaN never replaces anything.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/foundation/Exception.h"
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
template <class Order, class T> void maskedExtremeLine(const T* x, T* y, const T* mask, int n, int r)
{
    for (int i = 0; i < n; ++i) {
        T e = x[i];
        if (inside(mask[i])) {
            const int first = static_cast<int>(std::max<std::int64_t>(0, std::int64_t(i) - r));
            const int last =
                static_cast<int>(std::min<std::int64_t>(n - 1, std::int64_t(i) + r));
            for (int j = first; j <= last; ++j)
                if (inside(mask[j]) && Order::better(x[j], e)) e = x[j];
        }
        y[i] = e;
    }
}

// Columns are filtered in blocks gathered into contiguous lines, so that the column pass
// reads and writes whole stretches of rows.
constexpr int columnBlock = 32;

// The unmasked rows pass, then columns pass, of a matrix (half-width r >= 1).
template <class Order, class T> void extremePlane(PixelMatrix<T>& m, int r)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    Vector<T> work(cols);
    for (int i = 0; i < rows; ++i) {
        extremeLine<Order>(m[i].getData(), work.getData(), cols, r);
        m[i].swap(work);
    }
    if (rows == 0) return;
    const std::size_t n = static_cast<std::size_t>(rows);
    std::vector<T> in(n * columnBlock), out(n * columnBlock);
    for (int c0 = 0; c0 < cols; c0 += columnBlock) {
        const int b = std::min(columnBlock, cols - c0);
        for (int i = 0; i < rows; ++i) {
            const T* row = m[i].getData() + c0;
            for (int c = 0; c < b; ++c) in[c * n + i] = row[c];
        }
        for (int c = 0; c < b; ++c) extremeLine<Order>(in.data() + c * n, out.data() + c * n, rows, r);
        for (int i = 0; i < rows; ++i) {
            T* row = m[i].getData() + c0;
            for (int c = 0; c < b; ++c) row[c] = out[c * n + i];
        }
    }
}

// The masked rows pass, then columns pass; the mask covers the matrix.
template <class Order, class T>
void maskedExtremePlane(PixelMatrix<T>& m, const PixelMatrix<T>& mask, int r)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    Vector<T> work(cols);
    for (int i = 0; i < rows; ++i) {
        maskedExtremeLine<Order>(m[i].getData(), work.getData(), mask[i].getData(), cols, r);
        m[i].swap(work);
    }
    if (rows == 0) return;
    const std::size_t n = static_cast<std::size_t>(rows);
    std::vector<T> in(n * columnBlock), out(n * columnBlock), gate(n * columnBlock);
    for (int c0 = 0; c0 < cols; c0 += columnBlock) {
        const int b = std::min(columnBlock, cols - c0);
        for (int i = 0; i < rows; ++i) {
            const T* row = m[i].getData() + c0;
            const T* maskRow = mask[i].getData() + c0;
            for (int c = 0; c < b; ++c) {
                in[c * n + i] = row[c];
                gate[c * n + i] = maskRow[c];
            }
        }
        for (int c = 0; c < b; ++c)
            maskedExtremeLine<Order>(in.data() + c * n, out.data() + c * n, gate.data() + c * n, rows, r);
        for (int i = 0; i < rows; ++i) {
            T* row = m[i].getData() + c0;
            for (int c = 0; c < b; ++c) row[c] = out[c * n + i];
        }
    }
}

// The pass along the planes of a volume whose planes have been filtered, row by row, each
// row's lines gathered side by side; progress 2P + i + 1 of R + 2P after row i.
template <class Order, class T>
void extremeAlongPlanes(VoxelMatrix<T>& v, const VoxelMatrix<T>* mask, int r,
                        ProgressSubject& progress)
{
    const int rows = v.getRows();
    const int cols = v.getCols();
    const int planes = v.getPlanes();
    const unsigned int total = static_cast<unsigned int>(rows) + 2u * static_cast<unsigned int>(planes);
    const std::size_t n = static_cast<std::size_t>(planes);
    const std::size_t size = n * static_cast<std::size_t>(cols);
    std::vector<T> in(size), out(size), gate(mask ? size : 0);
    for (int i = 0; i < rows; ++i) {
        for (int p = 0; p < planes; ++p) {
            const T* row = v[p][i].getData();
            for (int c = 0; c < cols; ++c) in[c * n + p] = row[c];
            if (mask) {
                const T* maskRow = (*mask)[p][i].getData();
                for (int c = 0; c < cols; ++c) gate[c * n + p] = maskRow[c];
            }
        }
        for (int c = 0; c < cols; ++c) {
            if (mask)
                maskedExtremeLine<Order>(in.data() + c * n, out.data() + c * n, gate.data() + c * n, planes, r);
            else
                extremeLine<Order>(in.data() + c * n, out.data() + c * n, planes, r);
        }
        for (int p = 0; p < planes; ++p) {
            T* row = v[p][i].getData();
            for (int c = 0; c < cols; ++c) row[c] = out[c * n + p];
        }
        progress.notifyProgressed(2u * static_cast<unsigned int>(planes) +
                                      static_cast<unsigned int>(i + 1),
                                  total);
    }
}

// The 3-D operation: every plane (with its mask plane), then the lines along the planes.
template <class Order, class T>
void extremeVolume(VoxelMatrix<T>& v, std::type_identity_t<const VoxelMatrix<T>*> mask, int r,
                   ProgressSubject& progress)
{
    const unsigned int total =
        static_cast<unsigned int>(v.getRows()) + 2u * static_cast<unsigned int>(v.getPlanes());
    progress.notifyStarted("");
    for (int p = 0; p < v.getPlanes(); ++p) {
        if (mask)
            maskedExtremePlane<Order>(v[p], (*mask)[p], r);
        else
            extremePlane<Order>(v[p], r);
        progress.notifyProgressed(2u * static_cast<unsigned int>(p + 1), total);
    }
    extremeAlongPlanes<Order>(v, mask, r, progress);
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
                       std::type_identity_t<const Vector<T>*> mask, int r,
                       const std::string& where)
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
        for (int i = 0; i < n; ++i) y[i] = x[i];
    } else if (gate) {
        maskedExtremeLine<Order>(x, y, gate, n, r);
    } else {
        extremeLine<Order>(x, y, n, r);
    }
}

} // namespace voxira::detail
