#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <utility>

namespace voxira {

// nthElement(first, nth, last, key) leaves [first, last) exactly as GNU libstdc++'s
// std::nth_element(first, nth, last, less) does, less comparing key(a) < key(b): the same
// introselect (median-of-three pivot moved to the front, Hoare partition, heap select past
// 2 log2 n rounds, insertion sort below four elements), so that equal keys end in the same
// places. Its partition finds the out-of-place elements of 64-element blocks without branches
// (Edelkamp and Weiss 2016, "BlockQuicksort: How branch mispredictions don't affect
// quicksort"), then makes Hoare's exchanges, pair by pair in his order; the last blocks are
// finished by Hoare's own loop.
namespace nth_element_detail {

template <class It, class Key> void insertionSort(It first, It last, Key& key)
{
    if (first == last) return;
    for (It i = first + 1; i != last; ++i) {
        auto value = std::move(*i);
        if (key(value) < key(*first)) {
            std::move_backward(first, i, i + 1);
            *first = std::move(value);
        } else {
            It hole = i;
            It next = i - 1;
            while (key(value) < key(*next)) {
                *hole = std::move(*next);
                hole = next;
                --next;
            }
            *hole = std::move(value);
        }
    }
}

// Sifts the hole at index hole of the heap [first, first + len) down to a leaf, then value up.
template <class It, class Value, class Key>
void adjustHeap(It first, std::ptrdiff_t hole, std::ptrdiff_t len, Value value, Key& key)
{
    const std::ptrdiff_t top = hole;
    std::ptrdiff_t child = hole;
    while (child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (key(first[child]) < key(first[child - 1])) --child;
        first[hole] = std::move(first[child]);
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        first[hole] = std::move(first[child - 1]);
        hole = child - 1;
    }
    std::ptrdiff_t parent = (hole - 1) / 2;
    while (hole > top && key(first[parent]) < key(value)) {
        first[hole] = std::move(first[parent]);
        hole = parent;
        parent = (hole - 1) / 2;
    }
    first[hole] = std::move(value);
}

template <class It, class Key> void heapSelect(It first, It middle, It last, Key& key)
{
    const std::ptrdiff_t len = middle - first;
    if (len >= 2)
        for (std::ptrdiff_t parent = (len - 2) / 2;; --parent) {
            auto value = std::move(first[parent]);
            adjustHeap(first, parent, len, std::move(value), key);
            if (parent == 0) break;
        }
    for (It i = middle; i < last; ++i)
        if (key(*i) < key(*first)) {
            auto value = std::move(*i);
            *i = std::move(*first);
            adjustHeap(first, std::ptrdiff_t(0), len, std::move(value), key);
        }
}

template <class It, class Key> void moveMedianToFirst(It result, It a, It b, It c, Key& key)
{
    using std::iter_swap;
    if (key(*a) < key(*b)) {
        if (key(*b) < key(*c))
            iter_swap(result, b);
        else if (key(*a) < key(*c))
            iter_swap(result, c);
        else
            iter_swap(result, a);
    } else if (key(*a) < key(*c))
        iter_swap(result, a);
    else if (key(*b) < key(*c))
        iter_swap(result, c);
    else
        iter_swap(result, b);
}

// Hoare's partition of [first, last) around *pivot, which lies outside the range: returns
// where his loop stops, after the same exchanges.
template <class It, class Key> It unguardedPartition(It first, It last, It pivot, Key& key)
{
    using std::iter_swap;
    constexpr int block = 64;
    const auto p = key(*pivot);
    // Hoare's state after the exchanges so far: the next left scan starts at f, the next
    // right one below t.
    It f = first;
    It t = last;
    // Scanned so far: [first, scannedLow) and [scannedHigh, last). The blocks never overlap,
    // so every element scanned still holds its value from before the partition, and the k-th
    // out-of-place element from the left meets the k-th from the right as in Hoare's loop.
    It scannedLow = first;
    It scannedHigh = last;
    unsigned char lowOffsets[block];
    unsigned char highOffsets[block];
    int lowCount = 0, lowNext = 0, highCount = 0, highNext = 0;
    It lowBase = first;
    It highBase = last;
    for (;;) {
        if (lowNext == lowCount) {
            if (scannedHigh - scannedLow < block) break;
            lowBase = scannedLow;
            lowCount = lowNext = 0;
            for (int i = 0; i < block; ++i) {
                lowOffsets[lowCount] = static_cast<unsigned char>(i);
                lowCount += !(key(lowBase[i]) < p);
            }
            scannedLow += block;
        }
        if (highNext == highCount) {
            if (scannedHigh - scannedLow < block) break;
            highBase = scannedHigh;
            highCount = highNext = 0;
            for (int i = 0; i < block; ++i) {
                highOffsets[highCount] = static_cast<unsigned char>(i);
                highCount += !(p < key(highBase[-1 - i]));
            }
            scannedHigh -= block;
        }
        const int pairs = std::min(lowCount - lowNext, highCount - highNext);
        for (int j = 0; j < pairs; ++j)
            iter_swap(lowBase + lowOffsets[lowNext + j], highBase - 1 - highOffsets[highNext + j]);
        if (pairs > 0) {
            f = lowBase + lowOffsets[lowNext + pairs - 1] + 1;
            t = highBase - 1 - highOffsets[highNext + pairs - 1];
            lowNext += pairs;
            highNext += pairs;
        }
    }
    for (;;) {
        while (key(*f) < p)
            ++f;
        --t;
        while (p < key(*t))
            --t;
        if (!(f < t)) return f;
        iter_swap(f, t);
        ++f;
    }
}

template <class It, class Key>
void introselect(It first, It nth, It last, std::ptrdiff_t depthLimit, Key& key)
{
    using std::iter_swap;
    while (last - first > 3) {
        if (depthLimit == 0) {
            heapSelect(first, nth + 1, last, key);
            iter_swap(first, nth);
            return;
        }
        --depthLimit;
        It middle = first + (last - first) / 2;
        moveMedianToFirst(first, first + 1, middle, last - 1, key);
        It cut = unguardedPartition(first + 1, last, first, key);
        if (cut <= nth)
            first = cut;
        else
            last = cut;
    }
    insertionSort(first, last, key);
}

} // namespace nth_element_detail

template <class It, class Key> void nthElement(It first, It nth, It last, Key key)
{
    if (first == last || nth == last) return;
    const auto n = static_cast<std::size_t>(last - first);
    nth_element_detail::introselect(first, nth, last,
                                    2 * (static_cast<std::ptrdiff_t>(std::bit_width(n)) - 1), key);
}

} // namespace voxira
