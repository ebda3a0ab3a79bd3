/*
 * Tests how Vector holds its elements: empty vectors keep no array, setSize keeps the array when
 * the size is unchanged, copies own their storage, sub-vectors take inclusive bounds, shallow
 * views write through foreign storage but never resize, vectors on lent storage act as owners yet
 * never free or pass the lent array, numeric conversions truncate or round, and pointer elements
 * are left alone. Most tests run over ElementTypes with 0/1 values so they also hold for bool.
 */
#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

template <class T> class VectorStorage : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorStorage, ElementTypes);

} // namespace

TYPED_TEST(VectorStorage, EmptyVectorsHaveNoArray)
{
    using T = TypeParam;
    const Vector<T> a;
    const Vector<T> b(0);
    // Default and size-0 construction must agree.
    for (const auto* v : {&a, &b}) {
        EXPECT_EQ(v->getSize(), 0);
        EXPECT_EQ(v->getData(), nullptr);
        EXPECT_FALSE(v->isShallow());
    }
}

TYPED_TEST(VectorStorage, SetSize)
{
    using T = TypeParam;
    Vector<T> v = makeInt<T>({1, 0, 1, 1, 0});
    const T* before = v.getData();
    // The same size keeps the array and values; size 0 frees it and leaves null.
    v.setSize(5);
    EXPECT_EQ(v.getData(), before);
    EXPECT_EQ(v[2], static_cast<T>(1));
    v.setSize(7);
    EXPECT_EQ(v.getSize(), 7);
    EXPECT_NE(v.getData(), nullptr);
    v.setSize(0);
    EXPECT_EQ(v.getSize(), 0);
    EXPECT_EQ(v.getData(), nullptr);
}

TYPED_TEST(VectorStorage, CopyAndAssignment)
{
    using T = TypeParam;
    const Vector<T> source = makeInt<T>({1, 0, 1});
    // A copy owns a separate array, so writes to it do not reach the source.
    Vector<T> copy(source);
    EXPECT_NE(copy.getData(), source.getData());
    EXPECT_EQ(copy.getSize(), 3);
    copy[0] = static_cast<T>(0);
    EXPECT_EQ(source[0], static_cast<T>(1));

    Vector<T> target(3);
    const T* array = target.getData();
    // Assignment between equal sizes copies into the target's existing array.
    target = source;
    EXPECT_EQ(target.getData(), array);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(target[i], source[i]);

    Vector<T>& self = target;
    target = self;
    EXPECT_EQ(target.getData(), array);
    EXPECT_EQ(target[2], static_cast<T>(1));
}

TYPED_TEST(VectorStorage, SubVector)
{
    using T = TypeParam;
    const Vector<T> v = makeInt<T>({0, 1, 1, 0, 1, 0});
    // Bounds are inclusive: 2 to 4 gives three elements.
    const Vector<T> sub = v.getSubVector(2, 4);
    ASSERT_EQ(sub.getSize(), 3);
    EXPECT_EQ(sub[0], v[2]);
    EXPECT_EQ(sub[1], v[3]);
    EXPECT_EQ(sub[2], v[4]);
    // A start past the end gives an empty vector with no array.
    EXPECT_EQ(v.getSubVector(3, 2).getSize(), 0);
    EXPECT_EQ(v.getSubVector(3, 2).getData(), nullptr);
}

TYPED_TEST(VectorStorage, ShallowVectorRefusesResize)
{
    using T = TypeParam;
    T storage[3] = {T(1), T(0), T(1)};
    Vector<T> view(ShallowView{}, storage, 3);
    EXPECT_TRUE(view.isShallow());
    // Resizing a view to its own size is allowed.
    view.setSize(3); // same size: allowed
    try {
        view.setSize(4);
        FAIL();
    } catch (UsageError& e) {
        EXPECT_EQ(e.getWhere(), "void Vector<T>::setSize(const int)");
        EXPECT_EQ(e.getWhat(), "This is a shallow vector (cannot be resized)");
    }
    EXPECT_EQ(view.getSize(), 3);
    EXPECT_EQ(view.getData(), storage);

    // Assignment of the same size writes through into the foreign storage.
    view = makeInt<T>({0, 1, 0});
    EXPECT_EQ(storage[0], T(0));
    EXPECT_EQ(storage[1], T(1));
    // A mismatched assignment needs a resize, so it throws and the storage keeps its earlier
    // values.
    EXPECT_THROW(view = makeInt<T>({1, 1}), UsageError);
    EXPECT_EQ(storage[1], T(1));

    // A copy of a shallow vector owns its storage.
    const Vector<T> copy(view);
    EXPECT_FALSE(copy.isShallow());
    EXPECT_NE(copy.getData(), storage);
}

// A vector on lent storage acts as one that owns its array: whatever changes its size or
// hands its array on takes an array of its own, and the lent storage is never freed or passed.
TYPED_TEST(VectorStorage, LentStorageActsAsOwned)
{
    using T = TypeParam;
    // Converts to int so results compare the same way for every element type.
    const auto values = [](const Vector<T>& v) {
        std::vector<int> r;
        for (int i = 0; i < v.getSize(); ++i)
            r.push_back(static_cast<int>(v[i]));
        return r;
    };
    T pool[3] = {T(1), T(0), T(1)};
    // Refills the pool each time, since earlier steps write through it, and returns a fresh vector
    // over it.
    const auto lent = [&] {
        pool[0] = T(1);
        pool[1] = T(0);
        pool[2] = T(1);
        return std::make_unique<Vector<T>>(LentStorage{}, pool, 3);
    };

    auto v = lent();
    EXPECT_FALSE(v->isShallow());
    EXPECT_EQ(v->getData(), pool);
    *v = makeInt<T>({0, 1, 1}); // same size: written in place
    EXPECT_EQ(v->getData(), pool);
    EXPECT_EQ(pool[0], T(0));
    // Growing moves the vector to its own array and leaves the pool.
    v->setSize(4);
    EXPECT_EQ(v->getSize(), 4);
    EXPECT_NE(v->getData(), pool);
    v.reset(); // frees its own array only

    v = lent();
    // Appending needs a larger array, so (1,0,1,0,0) is built in a new one and the pool keeps its
    // values.
    v->append(makeInt<T>({0, 0}));
    EXPECT_EQ(values(*v), (std::vector<int>{1, 0, 1, 0, 0}));
    EXPECT_NE(v->getData(), pool);
    EXPECT_EQ(pool[2], T(1));

    v = lent();
    // Prepending likewise gives (0,1,0,1) in a new array.
    v->prepend(makeInt<T>({0}));
    EXPECT_EQ(values(*v), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_NE(v->getData(), pool);

    // Swapping with a vector of another size trades arrays, not the pool's.
    v = lent();
    Vector<T> other = makeInt<T>({0, 0, 0, 0, 1});
    // other receives (1,0,1) in an array of its own, not the pool.
    v->swap(other);
    EXPECT_EQ(values(*v), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(values(other), (std::vector<int>{1, 0, 1}));
    EXPECT_NE(other.getData(), pool);
    other.swap(*v);
    EXPECT_EQ(values(other), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(values(*v), (std::vector<int>{1, 0, 1}));

    // Of equal size, the values are traded and the array stays.
    v = lent();
    Vector<T> same = makeInt<T>({0, 1, 0});
    // After an equal-size swap the pool itself holds same's old values (0,1,0).
    same.swap(*v);
    EXPECT_EQ(v->getData(), pool);
    EXPECT_EQ(values(*v), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(values(same), (std::vector<int>{1, 0, 1}));

    // A move copies, and the source keeps its values.
    v = lent();
    const Vector<T> moved(std::move(*v));
    EXPECT_NE(moved.getData(), pool);
    EXPECT_EQ(values(moved), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(values(*v), (std::vector<int>{1, 0, 1}));

    // Size 0 ignores the pool and stores null.
    const Vector<T> empty(LentStorage{}, pool, 0);
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(empty.getData(), nullptr);
}

TEST(VectorConversions, TruncationAndEmpty)
{
    Vector<double> d(3);
    d[0] = 2.7;
    d[1] = -2.7;
    d[2] = 3.0;
    // toInt truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    const Vector<int> i = d.toInt();
    EXPECT_EQ(i[0], 2);
    EXPECT_EQ(i[1], -2);
    EXPECT_EQ(i[2], 3);
    EXPECT_EQ(Vector<double>().toFloat().getSize(), 0);

    Vector<float> odd(4);
    // NaN, values beyond the int range and even the exact -2³¹ all give INT_MIN.
    odd[0] = std::numeric_limits<float>::quiet_NaN();
    odd[1] = 3e9f;
    odd[2] = -3e9f;
    odd[3] = -2147483648.0f;
    const Vector<int> clamped = odd.toInt();
    EXPECT_EQ(clamped[0], INT_MIN);
    EXPECT_EQ(clamped[1], INT_MIN);
    EXPECT_EQ(clamped[2], INT_MIN);
    EXPECT_EQ(clamped[3], INT_MIN);

    Vector<int> big(1);
    // 2²⁴+1 = 16777217 has no float value and becomes 16777216; double holds it exactly.
    big[0] = (1 << 24) + 1;
    EXPECT_EQ(big.toFloat()[0], 16777216.0f);
    EXPECT_EQ(big.toDouble()[0], 16777217.0);
    Vector<long double> l(1);
    l[0] = 1.0L / 3.0L;
    // Narrowing long double 1/3 to double matches double's own 1/3.
    EXPECT_EQ(l.toDouble()[0], 1.0 / 3.0);
}

TEST(VectorStorage, PointerElementsAreNotOwned)
{
    int a = 1, b = 2;
    {
        // Destroying a vector of pointers leaves the pointees alone, and a write through an
        // element reaches its pointee.
        Vector<int*> v(2);
        v[0] = &a;
        v[1] = &b;
        *v[1] = 5;
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
}
