#include "core/linalg/Matrix.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace voxira {

namespace {

template <class T> struct KeyEntry {
    int position;
    const T* key;
};

// Ascending order of the element type; NaN keys compare equal to one another and after
// every number, so that the order stays a strict weak order.
template <class T> inline bool keyLess(const KeyEntry<T>& x, const KeyEntry<T>& y)
{
    if constexpr (isFloating<T>) {
        if (std::isnan(*x.key)) return false;
        if (std::isnan(*y.key)) return true;
    }
    return *x.key < *y.key;
}

const char* const keyColumnOutside = "Key column outside the matrix";

} // namespace

template <class T> void Matrix<T>::sortRows(int keyColumn)
{
    if (rows_ <= 1) return;
    if (keyColumn < 0 || keyColumn >= cols_)
        throwError<SizeError>("void Matrix<T>::sortRows(int)", keyColumnOutside);
    sortRows(0, rows_ - 1, keyColumn);
}

template <class T> void Matrix<T>::sortRows(int a, int b, int keyColumn)
{
    const int first = std::min(a, b);
    const int last = std::max(a, b);
    if (last <= first) return;
    // Keys are read and rows exchanged only inside the matrix.
    const char* const where = "void Matrix<T>::sortRows(int,int,int)";
    if (first < 0 || last >= rows_) throwError<SizeError>(where, "Row range outside the matrix");
    if (keyColumn < 0 || keyColumn >= cols_) throwError<SizeError>(where, keyColumnOutside);
    const int n = last - first + 1;

    // All working storage is taken before the first row moves.
    std::unique_ptr<KeyEntry<T>[]> keys(new KeyEntry<T>[n]);
    Vector<unsigned int> location(n);
    Vector<unsigned int> occupant(n);
    for (int q = 0; q < n; ++q)
        keys[q] = {q, &row_[first + q][keyColumn]};
    std::sort(keys.get(), keys.get() + n, keyLess<T>);

    for (int q = 0; q < n; ++q) {
        location[q] = static_cast<unsigned int>(q);
        occupant[q] = static_cast<unsigned int>(q);
    }
    // Bring each row to its place by exchanging storage, tracking where the rows went.
    for (int p = 0; p + 1 < n; ++p) {
        const unsigned int k = static_cast<unsigned int>(keys[p].position);
        const unsigned int q = location[k];
        const unsigned int o = occupant[p];
        row_[first + p].swap(row_[first + static_cast<int>(q)]);
        location[k] = static_cast<unsigned int>(p);
        occupant[p] = k;
        location[o] = q;
        occupant[q] = o;
    }
}

#define VOXIRA_INSTANTIATE_MATRIX(T) template class Matrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX)
#undef VOXIRA_INSTANTIATE_MATRIX

} // namespace voxira
