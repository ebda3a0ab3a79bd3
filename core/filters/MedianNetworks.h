#pragma once

// Median selection networks for 3 x 3 and 5 x 5 windows whose columns are sorted first, shared by
// neighbouring windows: each window is the sorted pairs of its inner columns merged, then merged
// with its outer column; two neighbouring pixels share the inner columns, one the leftmost, the
// other the rightmost outer column. The merges are Batcher's odd-even merges (K. E. Batcher,
// 1968, "Sorting networks and their applications") reduced to the comparators on which the
// middle rank depends. A comparator network selects the median of every input if it does so for
// every input of zeros and ones (the 0-1 principle); the tests check all of those.
//
// order(a, b) leaves the lower value in a, the higher in b; lower and higher are the two halves.
// They are found by argument-dependent lookup, so that the tests can run the networks on bit
// slices. Indices are std::size_t (int indices wrap under -fwrapv) and no array of a loop
// overlaps another (ivdep), so that the loops are vectorised.

#include <cstddef>

// g++'s promise that no array of the loop overlaps another; clang has no such pragma (its
// forced vectorisation warns wherever it cannot vectorise).
#if defined(__GNUC__) && !defined(__clang__)
#define VOXIRA_MEDIAN_IVDEP _Pragma("GCC ivdep")
#else
#define VOXIRA_MEDIAN_IVDEP
#endif

namespace voxira::detail::median {

template <class T> inline T lower(T a, T b)
{
    return b < a ? b : a;
}

template <class T> inline T higher(T a, T b)
{
    return b < a ? a : b;
}

template <class T> inline void order(T& a, T& b)
{
    const T low = lower(a, b);
    b = higher(a, b);
    a = low;
}

// Sorts the 3 values of column t of the arrays c[0..2], in place.
template <class T> void sortColumns3(T* const* c, std::size_t count)
{
    T* __restrict c0 = c[0];
    T* __restrict c1 = c[1];
    T* __restrict c2 = c[2];
    VOXIRA_MEDIAN_IVDEP
    for (std::size_t t = 0; t < count; ++t) {
        T v0 = c0[t];
        T v1 = c1[t];
        T v2 = c2[t];
        order(v0, v1);
        order(v1, v2);
        order(v0, v1);
        c0[t] = v0;
        c1[t] = v1;
        c2[t] = v2;
    }
}

// The 6 ranks of the union of sorted columns a[.][t] and b[.][t] that the pixels
// use, into m[0..5][t].
template <class T>
void mergeColumns3(const T* const* a, const T* const* b, T* const* m, std::size_t count)
{
    const T* __restrict a0 = a[0];
    const T* __restrict b0 = b[0];
    const T* __restrict a1 = a[1];
    const T* __restrict b1 = b[1];
    const T* __restrict a2 = a[2];
    const T* __restrict b2 = b[2];
    T* __restrict m0 = m[0];
    T* __restrict m1 = m[1];
    T* __restrict m2 = m[2];
    T* __restrict m3 = m[3];
    T* __restrict m4 = m[4];
    T* __restrict m5 = m[5];
    VOXIRA_MEDIAN_IVDEP
    for (std::size_t t = 0; t < count; ++t) {
        T v3 = a0[t];
        T v6 = b0[t];
        T v4 = a1[t];
        T v7 = b1[t];
        T v5 = a2[t];
        T v8 = b2[t];
        order(v3, v6);
        order(v5, v8);
        order(v5, v6);
        order(v4, v7);
        order(v4, v5);
        order(v7, v6);
        m0[t] = v3;
        m1[t] = v4;
        m2[t] = v5;
        m3[t] = v7;
        m4[t] = v6;
        m5[t] = v8;
    }
}

// The median of the shared ranks q and the sorted outer column of one pixel.
template <class T> inline T outerMedian3(T v3, T v4, T v5, T v7, T v6, T v8, T v0, T v1, T v2)
{
    v0 = higher(v3, v0);
    v6 = lower(v6, v0);
    v5 = lower(v5, v2);
    v6 = higher(v5, v6);
    v1 = higher(v4, v1);
    v8 = lower(v8, v1);
    v7 = lower(v7, v8);
    v6 = higher(v7, v6);
    return v6;
}

// The medians of pixel pairs t: left[t] of the window whose outer column is the sorted
// even[.][t], right[t] of the one whose outer column is odd[.][t + 1], both sharing the
// merged column pairs m[.][t .. t + 0].
template <class T>
void pixelPairs3(const T* const* m, const T* const* even, const T* const* odd, T* left, T* right,
                 std::size_t count)
{
    const T* __restrict m0 = m[0];
    const T* __restrict m1 = m[1];
    const T* __restrict m2 = m[2];
    const T* __restrict m3 = m[3];
    const T* __restrict m4 = m[4];
    const T* __restrict m5 = m[5];
    const T* __restrict e0 = even[0];
    const T* __restrict o0 = odd[0] + 1;
    const T* __restrict e1 = even[1];
    const T* __restrict o1 = odd[1] + 1;
    const T* __restrict e2 = even[2];
    const T* __restrict o2 = odd[2] + 1;
    T* __restrict l = left;
    T* __restrict h = right;
    VOXIRA_MEDIAN_IVDEP
    for (std::size_t t = 0; t < count; ++t) {
        T v3 = m0[t + 0];
        T v4 = m1[t + 0];
        T v5 = m2[t + 0];
        T v7 = m3[t + 0];
        T v6 = m4[t + 0];
        T v8 = m5[t + 0];
        l[t] = outerMedian3(v3, v4, v5, v7, v6, v8, e0[t], e1[t], e2[t]);
        h[t] = outerMedian3(v3, v4, v5, v7, v6, v8, o0[t], o1[t], o2[t]);
    }
}

// Sorts the 5 values of column t of the arrays c[0..4], in place.
template <class T> void sortColumns5(T* const* c, std::size_t count)
{
    T* __restrict c0 = c[0];
    T* __restrict c1 = c[1];
    T* __restrict c2 = c[2];
    T* __restrict c3 = c[3];
    T* __restrict c4 = c[4];
    VOXIRA_MEDIAN_IVDEP
    for (std::size_t t = 0; t < count; ++t) {
        T v0 = c0[t];
        T v1 = c1[t];
        T v2 = c2[t];
        T v3 = c3[t];
        T v4 = c4[t];
        order(v0, v1);
        order(v3, v4);
        order(v2, v4);
        order(v2, v3);
        order(v0, v3);
        order(v0, v2);
        order(v1, v4);
        order(v1, v3);
        order(v1, v2);
        c0[t] = v0;
        c1[t] = v1;
        c2[t] = v2;
        c3[t] = v3;
        c4[t] = v4;
    }
}

// The 10 ranks of the union of sorted columns a[.][t] and b[.][t] that the pixels
// use, into m[0..9][t].
template <class T>
void mergeColumns5(const T* const* a, const T* const* b, T* const* m, std::size_t count)
{
    const T* __restrict a0 = a[0];
    const T* __restrict b0 = b[0];
    const T* __restrict a1 = a[1];
    const T* __restrict b1 = b[1];
    const T* __restrict a2 = a[2];
    const T* __restrict b2 = b[2];
    const T* __restrict a3 = a[3];
    const T* __restrict b3 = b[3];
    const T* __restrict a4 = a[4];
    const T* __restrict b4 = b[4];
    T* __restrict m0 = m[0];
    T* __restrict m1 = m[1];
    T* __restrict m2 = m[2];
    T* __restrict m3 = m[3];
    T* __restrict m4 = m[4];
    T* __restrict m5 = m[5];
    T* __restrict m6 = m[6];
    T* __restrict m7 = m[7];
    T* __restrict m8 = m[8];
    T* __restrict m9 = m[9];
    VOXIRA_MEDIAN_IVDEP
    for (std::size_t t = 0; t < count; ++t) {
        T v5 = a0[t];
        T v10 = b0[t];
        T v6 = a1[t];
        T v11 = b1[t];
        T v7 = a2[t];
        T v12 = b2[t];
        T v8 = a3[t];
        T v13 = b3[t];
        T v9 = a4[t];
        T v14 = b4[t];
        order(v5, v10);
        order(v9, v14);
        order(v9, v10);
        order(v7, v12);
        order(v7, v9);
        order(v12, v10);
        order(v6, v11);
        order(v8, v13);
        order(v8, v11);
        order(v6, v7);
        order(v8, v9);
        order(v11, v12);
        order(v13, v10);
        m0[t] = v5;
        m1[t] = v6;
        m2[t] = v7;
        m3[t] = v8;
        m4[t] = v9;
        m5[t] = v11;
        m6[t] = v12;
        m7[t] = v13;
        m8[t] = v10;
        m9[t] = v14;
    }
}

// The median of the shared ranks q and the sorted outer column of one pixel.
template <class T>
inline T outerMedian5(T v5, T v6, T v7, T v8, T v9, T v12, T v13, T v10, T v14, T v17, T v18, T v19,
                      T v21, T v15, T v16, T v20, T v24, T v0, T v1, T v2, T v3, T v4)
{
    v0 = higher(v5, v0);
    v15 = lower(v15, v0);
    v15 = higher(v10, v15);
    v4 = higher(v9, v4);
    v19 = lower(v19, v4);
    v19 = lower(v19, v15);
    v2 = higher(v7, v2);
    v20 = lower(v20, v2);
    v17 = lower(v17, v20);
    v17 = higher(v12, v17);
    v19 = higher(v17, v19);
    v1 = higher(v6, v1);
    v16 = lower(v16, v1);
    v16 = higher(v14, v16);
    v21 = lower(v21, v16);
    v3 = higher(v8, v3);
    v24 = lower(v24, v3);
    v18 = lower(v18, v24);
    v18 = higher(v13, v18);
    v18 = lower(v18, v21);
    v19 = higher(v18, v19);
    return v19;
}

// The medians of pixel pairs t: left[t] of the window whose outer column is the sorted
// even[.][t], right[t] of the one whose outer column is odd[.][t + 2], both sharing the
// merged column pairs m[.][t .. t + 1].
template <class T>
void pixelPairs5(const T* const* m, const T* const* even, const T* const* odd, T* left, T* right,
                 std::size_t count)
{
    const T* __restrict m0 = m[0];
    const T* __restrict m1 = m[1];
    const T* __restrict m2 = m[2];
    const T* __restrict m3 = m[3];
    const T* __restrict m4 = m[4];
    const T* __restrict m5 = m[5];
    const T* __restrict m6 = m[6];
    const T* __restrict m7 = m[7];
    const T* __restrict m8 = m[8];
    const T* __restrict m9 = m[9];
    const T* __restrict e0 = even[0];
    const T* __restrict o0 = odd[0] + 2;
    const T* __restrict e1 = even[1];
    const T* __restrict o1 = odd[1] + 2;
    const T* __restrict e2 = even[2];
    const T* __restrict o2 = odd[2] + 2;
    const T* __restrict e3 = even[3];
    const T* __restrict o3 = odd[3] + 2;
    const T* __restrict e4 = even[4];
    const T* __restrict o4 = odd[4] + 2;
    T* __restrict l = left;
    T* __restrict h = right;
    VOXIRA_MEDIAN_IVDEP
    for (std::size_t t = 0; t < count; ++t) {
        T v5 = m0[t + 0];
        T v6 = m1[t + 0];
        T v7 = m2[t + 0];
        T v8 = m3[t + 0];
        T v9 = m4[t + 0];
        T v11 = m5[t + 0];
        T v12 = m6[t + 0];
        T v13 = m7[t + 0];
        T v10 = m8[t + 0];
        T v14 = m9[t + 0];
        T v15 = m0[t + 1];
        T v16 = m1[t + 1];
        T v17 = m2[t + 1];
        T v18 = m3[t + 1];
        T v19 = m4[t + 1];
        T v21 = m5[t + 1];
        T v22 = m6[t + 1];
        T v23 = m7[t + 1];
        T v20 = m8[t + 1];
        T v24 = m9[t + 1];
        order(v5, v15);
        order(v10, v20);
        order(v10, v15);
        order(v9, v19);
        order(v9, v10);
        order(v19, v15);
        order(v7, v17);
        order(v12, v22);
        order(v12, v17);
        order(v7, v9);
        order(v12, v10);
        order(v17, v19);
        order(v22, v15);
        order(v6, v16);
        order(v14, v24);
        order(v14, v16);
        order(v11, v21);
        order(v11, v14);
        order(v21, v16);
        order(v8, v18);
        order(v13, v23);
        order(v13, v18);
        order(v8, v11);
        order(v13, v14);
        order(v18, v21);
        order(v23, v16);
        order(v6, v7);
        order(v8, v9);
        v12 = higher(v11, v12);
        order(v13, v10);
        order(v14, v17);
        order(v18, v19);
        v21 = lower(v21, v22);
        v15 = higher(v23, v15);
        order(v16, v20);
        l[t] = outerMedian5(v5, v6, v7, v8, v9, v12, v13, v10, v14, v17, v18, v19, v21, v15, v16,
                            v20, v24, e0[t], e1[t], e2[t], e3[t], e4[t]);
        h[t] = outerMedian5(v5, v6, v7, v8, v9, v12, v13, v10, v14, v17, v18, v19, v21, v15, v16,
                            v20, v24, o0[t], o1[t], o2[t], o3[t], o4[t]);
    }
}

} // namespace voxira::detail::median

#undef VOXIRA_MEDIAN_IVDEP
