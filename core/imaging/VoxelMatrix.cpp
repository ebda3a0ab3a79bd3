/*
 * Implements storage, copying, sizing and element-wise arithmetic for VoxelMatrix, which owns a
 * heap array of PixelMatrix planes. Sizes and the plane array are kept apart: after a header-only
 * read a matrix holds sizes but no array, and copyFrom and setSize treat that state specially.
 * Whole-volume operations walk planes, rows and values through forEachValue, and the add,
 * subtract, multiply and divide helpers form int results in unsigned arithmetic so that overflow
 * wraps. All members are explicitly instantiated for the nine element types at the end.
 */
#include "core/imaging/VoxelMatrix.h"

#include <utility>

namespace voxira {

template <class T> VoxelMatrix<T>::VoxelMatrix() = default;

template <class T> VoxelMatrix<T>::VoxelMatrix(int rows, int cols, int planes)
{
    setSize(rows, cols, planes);
}

template <class T> VoxelMatrix<T>::VoxelMatrix(const VoxelMatrix& other)
{
    copyFrom(other);
}

template <class T> VoxelMatrix<T>::~VoxelMatrix()
{
    delete[] planeArray_; // destroys the planes last to first
}

template <class T> void VoxelMatrix<T>::release()
{
    // The calibration is left as it is; copyFrom sets it afterwards, and setSize keeps it.
    delete[] planeArray_;
    planeArray_ = nullptr;
    rows_ = cols_ = planes_ = 0;
}

template <class T> void VoxelMatrix<T>::copyFrom(const VoxelMatrix& other)
{
    if (!other.planeArray_ && other.planes_ > 0) {
        // A matrix that has read a file header only: copy its sizes, there are no values.
        release();
        rows_ = other.rows_;
        cols_ = other.cols_;
        planes_ = other.planes_;
    } else {
        // When the sizes already match and planes exist, setSize returns early, so the existing
        // planes are reused and only their values are reassigned.
        setSize(other.rows_, other.cols_, other.planes_);
        for (int k = 0; k < planes_; ++k)
            planeArray_[k] = other.planeArray_[k];
    }
    // The calibration is copied in both branches, including the header-only one.
    calibration_ = other.calibration_;
}

template <class T> VoxelMatrix<T>& VoxelMatrix<T>::operator=(const VoxelMatrix& other)
{
    // Needed for the header-only case: release would zero this matrix's sizes before copyFrom
    // reads them back from itself, turning a 4 x 5 x 3 header into 0 x 0 x 0.
    if (&other != this) copyFrom(other);
    return *this;
}

template <class T> void VoxelMatrix<T>::swap(VoxelMatrix& other)
{
    if (&other == this) return;
    std::swap(rows_, other.rows_);
    std::swap(cols_, other.cols_);
    std::swap(planes_, other.planes_);
    std::swap(planeArray_, other.planeArray_);
    // The calibration is exchanged through a local copy and two assignments.
    const VoxelCalibration calibration = calibration_;
    calibration_ = other.calibration_;
    other.calibration_ = calibration;
}

template <class T> void VoxelMatrix<T>::setSize(int rows, int cols, int planes)
{
    // Sizes taken from a file header alone come without planes: allocate them now.
    const bool hasStorage = planeArray_ != nullptr || planes_ < 1;
    // Same sizes with storage keep the current values untouched.
    if (rows == rows_ && cols == cols_ && planes == planes_ && hasStorage) return;
    release();
    // Sizes with planes < 1 are recorded as given, with no array to allocate.
    if (planes < 1) {
        rows_ = rows;
        cols_ = cols;
        planes_ = planes;
        return;
    }
    // Should an allocation fail, the volume stays empty.
    PixelMatrix<T>* array = new PixelMatrix<T>[planes];
    // The planes are built in a local array and attached only after every plane is sized. release
    // has already zeroed the sizes, so a rethrown exception leaves a 0 x 0 x 0 volume with no
    // array.
    try {
        for (int k = 0; k < planes; ++k)
            array[k].setSize(rows, cols);
    } catch (...) {
        delete[] array;
        throw;
    }
    // The sizes are set only after the array is attached, so they never describe planes that do
    // not exist.
    planeArray_ = array;
    rows_ = rows;
    cols_ = cols;
    planes_ = planes;
}

template <class T> void VoxelMatrix<T>::setSize(const Vector<int>& size)
{
    // Index 0 is rows, 1 cols and 2 planes, the order getSize() returns.
    setSize(size[0], size[1], size[2]);
}

template <class T> void VoxelMatrix<T>::setVoxelCalibration(const VoxelCalibration& calibration)
{
    calibration_ = calibration;
}

namespace {
// Calls op on every value, plane by plane, row by row, over each row's own length.
template <class T, class Op> void forEachValue(PixelMatrix<T>* planes, int count, Op op)
{
    for (int k = 0; k < count; ++k) {
        PixelMatrix<T>& plane = planes[k];
        const int rows = plane.getRows();
        for (int i = 0; i < rows; ++i) {
            Vector<T>& row = plane[i];
            T* data = row.getData();
            const int size = row.getSize();
            for (int j = 0; j < size; ++j)
                op(data[j]);
        }
    }
}

// Arithmetic in the width of T: narrow integer results wrap, int wraps through unsigned.
template <class T> inline T add(T a, T b)
{
    // Unsigned addition is modular, and converting back gives the wrapped int, so INT_MAX + 1
    // yields INT_MIN.
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
    else
        return static_cast<T>(a + b);
}
template <class T> inline T subtract(T a, T b)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b));
    else
        return static_cast<T>(a - b);
}
template <class T> inline T multiply(T a, T b)
{
    // For char and short, the product is formed in int, where even 32767 * 32767 = 1073676289
    // fits; the cast back then keeps the low bits.
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(static_cast<unsigned int>(a) * static_cast<unsigned int>(b));
    else if constexpr (std::is_same_v<T, unsigned short>)
        // promoted to int, 65535 * 65535 would overflow
        return static_cast<T>(static_cast<unsigned int>(a) * static_cast<unsigned int>(b));
    else
        return static_cast<T>(a * b);
}
// operator/= refuses a zero integer divisor before any value reaches this helper.
template <class T> inline T divide(T a, T b)
{
    // Negation through subtract wraps, so INT_MIN divided by -1 yields INT_MIN.
    if constexpr (std::is_same_v<T, int>)
        return b == -1 ? subtract(0, a) : a / b; // INT_MIN / -1 would trap
    else
        return static_cast<T>(a / b);
}
} // namespace

template <class T> void VoxelMatrix<T>::fill(const T& value)
{
    // The value is copied first because it may refer to a voxel of this volume, which the fill
    // would overwrite partway through.
    const T v = value;
    forEachValue(planeArray_, planes_, [v](T& x) { x = v; });
}

template <class T> void VoxelMatrix<T>::setZeros()
{
    fill(static_cast<T>(0));
}

template <class T> void VoxelMatrix<T>::setOnes()
{
    fill(static_cast<T>(1));
}

template <class T> void VoxelMatrix<T>::apply(T (*fn)(T))
{
    forEachValue(planeArray_, planes_, [fn](T& x) { x = fn(x); });
}

template <class T> void VoxelMatrix<T>::paste(int row, int col, int plane, const VoxelMatrix& block)
{
    // Every block plane is checked against its receiving plane before anything is written;
    // sums are formed in 64 bits so that huge offsets cannot wrap past the test.
    const long long p = plane;
    // Example: a 2 x 3 x 1 block at (4, 0, 0) in a 5 x 3 x 2 volume is refused, since 4 + 2
    // exceeds 5 rows.
    bool fits = row >= 0 && col >= 0 && plane >= 0 && p + block.planes_ <= planes_;
    for (int k = 0; fits && k < block.planes_; ++k) {
        const PixelMatrix<T>& source = block.planeArray_[k];
        const PixelMatrix<T>& target = planeArray_[plane + k];
        fits = static_cast<long long>(row) + source.getRows() <= target.getRows() &&
               static_cast<long long>(col) + source.getCols() <= target.getCols();
    }
    if (!fits)
        throwError<SizeError>("void Matrix<T>::paste(...)",
                              "Cannot paste block at specified position");
    if (&block == this) return; // only (0, 0, 0) fits, and it changes nothing

    for (int k = 0; k < block.planes_; ++k) {
        const PixelMatrix<T>& source = block.planeArray_[k];
        PixelMatrix<T>& target = planeArray_[plane + k];
        const int rows = source.getRows();
        const int cols = source.getCols();
        for (int i = 0; i < rows; ++i) {
            const T* src = source[i].getData();
            // The offset col is applied inside the target row; the fit test above keeps col + cols
            // within it.
            T* dst = target[row + i].getData() + col;
            for (int j = 0; j < cols; ++j)
                dst[j] = src[j];
        }
    }
}

template <class T> void VoxelMatrix<T>::reversePlanes()
{
    // The indices meet in the middle. With an odd count, the middle plane stays in place; with 0
    // or 1 planes, the loop does not run.
    for (int k = 0, m = planes_ - 1; k < m; ++k, --m)
        planeArray_[k].swap(planeArray_[m]);
}

namespace {
// Compares the recorded sizes only, not the sizes of the individual planes.
template <class T> bool sameSizes(const VoxelMatrix<T>& a, const VoxelMatrix<T>& b)
{
    return a.getRows() == b.getRows() && a.getCols() == b.getCols() &&
           a.getPlanes() == b.getPlanes();
}
} // namespace

template <class T> void VoxelMatrix<T>::operator+=(const VoxelMatrix& other)
{
    if (!sameSizes(*this, other))
        throwError<SizeError>("void VoxelMatrix<T>::operator+=(const VoxelMatrix&)",
                              "This matrix and matrix argument differ in size");
    for (int k = 0; k < planes_; ++k)
        planeArray_[k] += other.planeArray_[k];
}

template <class T> void VoxelMatrix<T>::operator-=(const VoxelMatrix& other)
{
    if (!sameSizes(*this, other))
        throwError<SizeError>("void VoxelMatrix<T>::operator-=(const VoxelMatrix&)",
                              "This matrix and matrix argument differ in size");
    for (int k = 0; k < planes_; ++k)
        planeArray_[k] -= other.planeArray_[k];
}

template <class T> void VoxelMatrix<T>::operator*=(const VoxelMatrix& other)
{
    if (!sameSizes(*this, other))
        throwError<SizeError>("void VoxelMatrix<T>::operator*=(const VoxelMatrix&)",
                              "This matrix and matrix argument differ in size");
    // Walks rows_ and cols_ directly rather than each row's length, so every plane must still be
    // rows_ x cols_.
    for (int k = 0; k < planes_; ++k)
        for (int i = 0; i < rows_; ++i) {
            T* a = planeArray_[k][i].getData();
            const T* b = other.planeArray_[k][i].getData();
            for (int j = 0; j < cols_; ++j)
                a[j] = multiply(a[j], b[j]);
        }
}

template <class T> void VoxelMatrix<T>::operator+=(const T& value)
{
    // The scalar is copied for the same reason as in fill: it may alias a voxel of this volume.
    const T s = value;
    forEachValue(planeArray_, planes_, [s](T& x) { x = add(x, s); });
}

template <class T> void VoxelMatrix<T>::operator-=(const T& value)
{
    const T s = value;
    forEachValue(planeArray_, planes_, [s](T& x) { x = subtract(x, s); });
}

template <class T> void VoxelMatrix<T>::operator*=(const T& value)
{
    const T s = value;
    forEachValue(planeArray_, planes_, [s](T& x) { x = multiply(x, s); });
}

template <class T> void VoxelMatrix<T>::operator/=(const T& value)
{
    const T s = value;
    // Only integer types test for zero, and the test happens before any voxel changes; floating
    // types divide as they are.
    if constexpr (!std::is_floating_point_v<T>) {
        if (s == 0)
            throwError<MathError>("void VoxelMatrix<T>::operator/=(const T&)", "Division by zero");
    }
    forEachValue(planeArray_, planes_, [s](T& x) { x = divide(x, s); });
}

template <class T> bool VoxelMatrix<T>::operator==(const VoxelMatrix& other) const
{
    // Identity returns true at once. Otherwise !(x == y) below makes a volume containing a NaN
    // voxel unequal to its own copy.
    if (&other == this) return true;
    if (getSize(1) != other.getSize(1) || getSize(2) != other.getSize(2) ||
        getSize(3) != other.getSize(3))
        return false;
    // The per-plane and per-row size checks catch planes resized through operator[], which the
    // recorded sizes do not reflect.
    for (int k = 0; k < planes_; ++k) {
        const PixelMatrix<T>& a = planeArray_[k];
        const PixelMatrix<T>& b = other.planeArray_[k];
        if (a.getRows() != b.getRows() || a.getCols() != b.getCols()) return false;
        for (int i = 0; i < a.getRows(); ++i) {
            const Vector<T>& u = a[i];
            const Vector<T>& v = b[i];
            if (u.getSize() != v.getSize()) return false;
            const T* x = u.getData();
            const T* y = v.getData();
            for (int j = 0; j < u.getSize(); ++j)
                if (!(x[j] == y[j])) return false;
        }
    }
    return true;
}

template <class T> bool VoxelMatrix<T>::operator!=(const VoxelMatrix& other) const
{
    return !(*this == other);
}

// Explicitly instantiates the members defined here for each element type. The header's extern
// template declarations stop other files from instantiating them implicitly.
#define VOXIRA_INSTANTIATE_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX

} // namespace voxira
