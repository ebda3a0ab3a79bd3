/*
 * Tests ComponentLabelling, which replaces each face-connected region of non-zero values in a
 * matrix or volume with a label from 1 up, in the order its scan reaches the region, and reports
 * the number of labels. Typed tests cover fixed 2-D and 3-D cases, progress per plane,
 * cancellation that leaves provisional labels, empty inputs and each element type's limit on
 * labels, and they compare random volumes with a breadth-first flood fill that visits in the same
 * order. The slab tests label 17 x 19 x 700 volumes and 401 x 503 images at each thread count and
 * require the result to equal a sequential union-find scan, with progress and cancellation checked
 * too.
 */
#include "core/filters/ComponentLabelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <vector>

#include "core/foundation/Parallel.h"
#include "tests/core/filters/OperatorTestSupport.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class LabellingTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(LabellingTyped, ProcessingTypes);

// Expected function names and message of the RangeError raised when labels run out, for the matrix
// and the volume overloads.
const char* const kPixelWhere = "void ComponentLabelling<T>::apply(PixelMatrix<T>&)";
const char* const kVoxelWhere = "void ComponentLabelling<T>::apply(VoxelMatrix<T>&)";
const char* const kTooMany = "Too many components for the element type";

using Grid = std::vector<std::vector<double>>;

template <class T> PixelMatrix<T> fromGrid(const Grid& g)
{
    // Rows come from the outer vector and columns from the first row, so the grid needs at least
    // one row and rows of equal length.
    PixelMatrix<T> m(static_cast<int>(g.size()), static_cast<int>(g[0].size()));
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            m(i, j) = T(g[i][j]);
    return m;
}

template <class T> std::vector<long double> flat(const Grid& g)
{
    // Flattens row by row into long double, the element type that elements() is compared in.
    std::vector<long double> r;
    for (const auto& row : g)
        for (double x : row)
            r.push_back(x);
    return r;
}

// Reference labelling: positions in the scan's visiting order; each foreground position not
// yet reached starts a flood fill with the next number. Foreground is "not equal to zero".
// In 3-D the scan visits plane 0, then row 0 of every later plane, then the other rows.
template <class T> std::vector<int> floodLabels(const VoxelMatrix<T>& v, int& count)
{
    const int R = v.getRows(), C = v.getCols(), P = v.getPlanes();
    // Index order is plane, row, column, the order that elements() flattens a volume in, so the
    // labels compare directly with the labelled volume.
    auto index = [=](int i, int j, int k) { return (k * R + i) * C + j; };
    std::vector<int> label(static_cast<std::size_t>(R) * C * P, 0);
    std::vector<std::array<int, 3>> order;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j)
            order.push_back({i, j, 0});
    for (int k = 1; k < P; ++k)
        for (int j = 0; j < C; ++j)
            order.push_back({0, j, k});
    for (int k = 1; k < P; ++k)
        for (int i = 1; i < R; ++i)
            for (int j = 0; j < C; ++j)
                order.push_back({i, j, k});
    // count also serves as the next label: a flood starts from each foreground voxel that is still
    // unlabelled when the order list reaches it.
    count = 0;
    // Six face neighbours only; voxels that touch at an edge or corner are not joined.
    const int steps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& s : order) {
        if (v(s[0], s[1], s[2]) == T(0) || label[index(s[0], s[1], s[2])] != 0) continue;
        ++count;
        std::deque<std::array<int, 3>> queue{s};
        label[index(s[0], s[1], s[2])] = count;
        while (!queue.empty()) {
            const auto p = queue.front();
            queue.pop_front();
            for (const auto& d : steps) {
                const int i = p[0] + d[0], j = p[1] + d[1], k = p[2] + d[2];
                if (!v.isInside(i, j, k) || v(i, j, k) == T(0) || label[index(i, j, k)] != 0)
                    continue;
                label[index(i, j, k)] = count;
                queue.push_back({i, j, k});
            }
        }
    }
    return label;
}

template <class T> VoxelMatrix<T> randomVolume(int R, int C, int P, double density, std::mt19937& e)
{
    // Foreground values vary from 1 to 9, so voxels of different values must still join into one
    // region.
    std::bernoulli_distribution on(density);
    std::uniform_int_distribution<int> value(1, 9);
    return makeVolume<T>(R, C, P, [&](int, int, int) { return on(e) ? value(e) : 0; });
}

template <class T> VoxelMatrix<T> checkerboard(int R, int C, int P)
{
    // Voxels with an even coordinate sum are foreground; no two of them share a face, so each is a
    // region of its own and the label count is the largest possible for the size.
    return makeVolume<T>(R, C, P, [](int i, int j, int k) { return (i + j + k) % 2 == 0 ? 3 : 0; });
}
} // namespace

TYPED_TEST(LabellingTyped, PlanarCases)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Grid in, out;
        int count;
    };
    const std::vector<Case> cases = {
        {"zeros", {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, 0},
        {"no zero", {{4, 5, 6}, {7, 8, 9}}, {{1, 1, 1}, {1, 1, 1}}, 1},
        {"diagonal neighbours are separate", {{5, 0}, {0, 5}}, {{1, 0}, {0, 2}}, 2},
        {"a U shape merges", {{1, 0, 1}, {1, 1, 1}}, {{1, 0, 1}, {1, 1, 1}}, 1},
        {"one element", {{7}}, {{1}}, 1},
        {"growth of the table", {{1, 0, 1, 0, 1, 0, 1, 0, 1}}, {{1, 0, 2, 0, 3, 0, 4, 0, 5}}, 5},
        {"numbered in raster order",
         {{0, 0, 2}, {3, 0, 2}, {0, 4, 0}},
         {{0, 0, 1}, {2, 0, 1}, {0, 3, 0}},
         3},
        {"a spiral",
         {{1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}},
         {{1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}},
         1},
    };
    // One object serves every case, so each apply must restart the count; the U and the spiral
    // join pieces that a raster scan first meets separately.
    ComponentLabelling<T> f;
    Recorder r;
    f.attach(&r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.events.clear();
        PixelMatrix<T> m = fromGrid<T>(c.in);
        f.apply(m);
        EXPECT_EQ(elements(m), flat<T>(c.out));
        EXPECT_EQ(f.getNumLabels(), c.count);
        // A matrix is expected to report steps(0); the volume cases report steps with one per
        // plane.
        EXPECT_EQ(r.events, steps(0));
    }
}

TYPED_TEST(LabellingTyped, AnyNonZeroValueIsForeground)
{
    using T = TypeParam;
    ComponentLabelling<T> f;
    PixelMatrix<T> m(1, 7);
    m.fill(T(0));
    if constexpr (std::is_signed_v<T>)
        m(0, 0) = T(-3);
    else
        m(0, 0) = T(3);
    if constexpr (std::is_floating_point_v<T>) {
        m(0, 2) = T(0.25);
        // NaN compares unequal to zero, so it is foreground; -0.0 compares equal, so it is
        // background.
        m(0, 4) = std::numeric_limits<T>::quiet_NaN();
        m(0, 5) = T(-0.0);
    } else {
        m(0, 2) = T(1);
        m(0, 4) = std::numeric_limits<T>::max();
    }
    m(0, 6) = T(1);
    f.apply(m);
    // The non-zero elements at 0, 2, 4 and 6 are isolated and take labels 1 to 4 in order.
    EXPECT_EQ(elements(m), (std::vector<long double>{1, 0, 2, 0, 3, 0, 4}));
    EXPECT_EQ(f.getNumLabels(), 4);
}

TYPED_TEST(LabellingTyped, VolumeCases)
{
    using T = TypeParam;
    ComponentLabelling<T> f;
    Recorder r;
    f.attach(&r);

    // Only faces connect.
    VoxelMatrix<T> v(2, 2, 2);
    v.fill(T(0));
    // Opposite corners of a 2 x 2 x 2 cube touch at a single point only.
    v(0, 0, 0) = T(1);
    v(1, 1, 1) = T(1);
    f.apply(v);
    EXPECT_EQ(f.getNumLabels(), 2);
    EXPECT_EQ(v(0, 0, 0), T(1));
    EXPECT_EQ(v(1, 1, 1), T(2));
    EXPECT_EQ(r.events, steps(2));

    // A column through all planes.
    VoxelMatrix<T> column = makeVolume<T>(2, 2, 4, [](int i, int j, int) { return i + j == 0; });
    // The predicate is true only at row 0, column 0 and converts to 1, so the input already equals
    // the expected labels: one region joined through all four planes.
    f.apply(column);
    EXPECT_EQ(f.getNumLabels(), 1);
    EXPECT_EQ(elements(column),
              elements(makeVolume<T>(2, 2, 4, [](int i, int j, int) { return i + j == 0; })));

    // Row 0 of every later plane is visited before the other rows of plane 1.
    VoxelMatrix<T> order(2, 1, 3);
    order.fill(T(0));
    // The two voxels differ in both row and plane, so they stay separate, and their labels show
    // which one was reached first.
    order(1, 0, 1) = T(5);
    order(0, 0, 2) = T(5);
    f.apply(order);
    EXPECT_EQ(order(0, 0, 2), T(1));
    EXPECT_EQ(order(1, 0, 1), T(2));
    EXPECT_EQ(f.getNumLabels(), 2);

    // One plane: labelled as in 2-D, with one progress step.
    r.events.clear();
    // Row 0 is 1, 0, 1 and row 1 is all ones: a U that becomes one label.
    VoxelMatrix<T> one = makeVolume<T>(2, 3, 1, [](int i, int j, int) { return i == 1 || j != 1; });
    f.apply(one);
    EXPECT_EQ(elements(one), (std::vector<long double>{1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(f.getNumLabels(), 1);
    EXPECT_EQ(r.events, steps(1));
}

TYPED_TEST(LabellingTyped, CancelLeavesProvisionalLabels)
{
    using T = TypeParam;
    // Plane 0 makes three provisional labels; an element with one labelled neighbour keeps that
    // neighbour's label as stored (3), not its root (2).
    const Grid plane0 = {{1, 0, 1}, {0, 0, 1}, {1, 1, 1}, {1, 0, 0}};
    // Traced: (0, 0) takes 1, (0, 2) and (1, 2) take 2, (2, 0) starts 3, and (2, 2) joins 3 with 2
    // and stores the smaller root 2; (3, 0) then copies 3 from above.
    const Grid provisional = {{1, 0, 2}, {0, 0, 2}, {3, 3, 2}, {3, 0, 0}};
    VoxelMatrix<T> v(4, 3, 3);
    // Planes 1 and 2 are all 4, so the test can see which voxels the run reached.
    v.fill(T(4));
    v[0] = fromGrid<T>(plane0);
    const VoxelMatrix<T> input = v;

    ComponentLabelling<T> f;
    Recorder r;
    f.attach(&r);
    // Cancelled before apply, the run still labels plane 0, reports its step and stops; the count
    // it leaves is the provisional 3.
    f.cancel();
    f.apply(v);
    EXPECT_EQ(elements(v[0]), flat<T>(provisional));
    EXPECT_EQ(elements(v[1]), elements(input[1]));
    EXPECT_EQ(elements(v[2]), elements(input[2]));
    EXPECT_EQ(f.getNumLabels(), 3);
    EXPECT_EQ(r.events, (std::vector<std::string>{"started", "1/3"}));

    // Completed, the same plane has two components.
    f.resetCanceled();
    VoxelMatrix<T> w = input;
    w[1].fill(T(0));
    w[2].fill(T(0));
    // With planes 1 and 2 empty, label 3 on plane 0 resolves into 2, leaving two regions.
    f.apply(w);
    EXPECT_EQ(elements(w[0]), flat<T>({{1, 0, 2}, {0, 0, 2}, {2, 2, 2}, {2, 0, 0}}));
    EXPECT_EQ(f.getNumLabels(), 2);

    // Cancelled after plane 1: plane 2 keeps its input.
    CancelAt c(2);
    ComponentLabelling<T> g;
    g.attach(&c);
    VoxelMatrix<T> u = input;
    g.apply(u);
    EXPECT_EQ(c.events, (std::vector<std::string>{"started", "1/3", "2/3"}));
    // Plane 1's last voxel was relabelled from its input 4.
    EXPECT_NE(u(3, 2, 1), T(4));
    // Row 0 of plane 2 was visited before the other rows of plane 1.
    EXPECT_EQ(u(0, 0, 2), T(1));
    // Rows below row 0 on plane 2 keep the input value 4.
    EXPECT_EQ(u(1, 0, 2), T(4));
    EXPECT_EQ(u(3, 2, 2), T(4));
}

TYPED_TEST(LabellingTyped, EmptyMatricesAndVolumes)
{
    using T = TypeParam;
    ComponentLabelling<T> f;
    Recorder r;
    f.attach(&r);
    PixelMatrix<T> m = fromGrid<T>({{1, 0, 1}});
    f.apply(m);
    // Two labels first, so the zero after each empty input shows that the count is reset rather
    // than left over.
    ASSERT_EQ(f.getNumLabels(), 2);
    for (const auto& size : {std::pair{0, 0}, std::pair{0, 4}, std::pair{3, 0}}) {
        r.events.clear();
        PixelMatrix<T> empty(size.first, size.second);
        f.apply(empty);
        EXPECT_EQ(f.getNumLabels(), 0);
        EXPECT_EQ(r.events, steps(0));
    }
    for (const auto& size :
         {std::vector<int>{0, 0, 0}, std::vector<int>{2, 2, 0}, std::vector<int>{0, 3, 2}}) {
        r.events.clear();
        VoxelMatrix<T> empty(size[0], size[1], size[2]);
        f.apply(empty);
        EXPECT_EQ(f.getNumLabels(), 0);
        EXPECT_EQ(r.events, steps(0));
    }
}

// The type's limit on provisional labels: short holds 32,767 and unsigned short 65,535.
TYPED_TEST(LabellingTyped, TooManyLabelsForTheType)
{
    using T = TypeParam;
    if constexpr (std::is_same_v<T, short> || std::is_same_v<T, unsigned short>) {
        // Checkerboard foreground is half the elements: 256 x 256 / 2 = 32,768 for short and 256 x
        // 512 / 2 = 65,536 for unsigned short, one more than each limit.
        const int cols = std::is_same_v<T, short> ? 256 : 512;
        const long double limit = std::numeric_limits<T>::max();
        ComponentLabelling<T> f;
        Recorder r;
        f.attach(&r);

        // Exactly the limit, then one more: the last element keeps its input value.
        PixelMatrix<T> fits = checkerboard<T>(256, cols, 1)[0];
        // Clearing the last element, which is foreground, leaves exactly the limit; the foreground
        // two columns earlier is labelled last and takes the label equal to the limit.
        fits(255, cols - 1) = T(0);
        f.apply(fits);
        EXPECT_EQ(f.getNumLabels(), limit);
        EXPECT_EQ(fits(255, cols - 3), T(limit));

        r.events.clear();
        PixelMatrix<T> over = checkerboard<T>(256, cols, 1)[0];
        over(255, cols - 1) = T(3);
        // One element past the limit: earlier elements stay labelled, the refused element keeps
        // its input 3, the count stays at the limit, and no step follows started.
        expectError<RangeError>([&] { f.apply(over); }, kPixelWhere, kTooMany);
        EXPECT_EQ(over(0, 0), T(1));
        EXPECT_EQ(over(255, cols - 3), T(limit));
        EXPECT_EQ(over(255, cols - 1), T(3));
        EXPECT_EQ(f.getNumLabels(), limit);
        EXPECT_EQ(r.events, (std::vector<std::string>{"started"}));

        // The last foreground voxel visited is refused.
        VoxelMatrix<T> volume = checkerboard<T>(256, cols / 2, 2);
        // Half the columns over two planes give the same foreground count; the scan ends on row
        // 255 of plane 1, where column cols / 2 - 2 is the last foreground and is refused, while
        // column cols / 2 - 4 takes the limit.
        expectError<RangeError>([&] { f.apply(volume); }, kVoxelWhere, kTooMany);
        EXPECT_EQ(volume(255, cols / 2 - 2, 1), T(3));
        EXPECT_EQ(volume(255, cols / 2 - 4, 1), T(limit));
    }
}

TYPED_TEST(LabellingTyped, MatchesAFloodFill)
{
    using T = TypeParam;
    // The seed depends on the type's size, so each typed run uses different volumes; reusing f
    // across shapes also checks that each apply starts afresh.
    std::mt19937 e(7u + sizeof(T));
    ComponentLabelling<T> f;
    // The shapes include a single row, a single column and stacks one row or one column wide,
    // where scan directions degenerate.
    const int sizes[][3] = {{13, 17, 1}, {1, 30, 1}, {30, 1, 1}, {9, 11, 7},
                            {1, 1, 12},  {6, 1, 9},  {12, 10, 6}};
    for (const auto& s : sizes)
        for (double density : {0.2, 0.45, 0.6, 0.85}) {
            SCOPED_TRACE(::testing::Message()
                         << s[0] << "x" << s[1] << "x" << s[2] << " " << density);
            VoxelMatrix<T> v = randomVolume<T>(s[0], s[1], s[2], density, e);
            int count = 0;
            const std::vector<int> expected = floodLabels(v, count);
            std::vector<long double> want(expected.begin(), expected.end());

            // Single-plane inputs also go through the matrix overload, which must give the same
            // labels.
            if (s[2] == 1) {
                PixelMatrix<T> m = v[0];
                f.apply(m);
                EXPECT_EQ(elements(m), want);
                EXPECT_EQ(f.getNumLabels(), count);
            }
            f.apply(v);
            EXPECT_EQ(elements(v), want);
            EXPECT_EQ(f.getNumLabels(), count);
        }
}

namespace {
using voxira::testing::atEveryThreadCount;
using voxira::testing::kThreadCounts;

template <class T> class LabellingSlabs : public ::testing::Test {
};
using SlabLabelTypes = ::testing::Types<int, float, double>;
// Slab runs cover int, float and double; short is tested separately at the end.
TYPED_TEST_SUITE(LabellingSlabs, SlabLabelTypes);

// Many slabs of planes (bands of rows) for the parallel runs, the last one shorter.
constexpr int kSlabRows = 17, kSlabCols = 19, kSlabPlanes = 700;

// A labelled result, its elements in plane, row, column order plus the label count; two results
// are equal only when both match.
struct LabelledVolume {
    std::vector<long double> voxels;
    int count;
    bool operator==(const LabelledVolume& o) const
    {
        return count == o.count && voxels == o.voxels;
    }
};


// Takes the input by value, so the caller's volume stays unlabelled and each thread count labels
// its own copy.
template <class T> LabelledVolume labelled(VoxelMatrix<T> v)
{
    ComponentLabelling<T> f;
    f.apply(v);
    return {elements(v), f.getNumLabels()};
}

template <class T> LabelledVolume labelled(PixelMatrix<T> m)
{
    ComponentLabelling<T> f;
    f.apply(m);
    return {elements(m), f.getNumLabels()};
}

// The sequential scan as it was before slabs: provisional labels in the scan's order, a table
// whose parents are smaller than their children, one ascending pass to resolve it.
template <class T> LabelledVolume scanLabelled(const VoxelMatrix<T>& v)
{
    const int R = v.getRows(), C = v.getCols(), P = v.getPlanes();
    std::vector<int> label(static_cast<std::size_t>(R) * C * P, 0);
    std::vector<int> parent{0};
    auto at = [&](int i, int j, int k) -> int& {
        return label[(static_cast<std::size_t>(k) * R + i) * C + j];
    };
    auto root = [&](int l) {
        while (parent[l] != l)
            l = parent[l];
        return l;
    };
    // Each foreground voxel looks only at the voxel to its left, the one above and the one on the
    // previous plane, all visited earlier in this order; the smallest root among them becomes its
    // label, or a new label is made.
    auto visit = [&](int i, int j, int k, bool up, bool back) {
        if (v(i, j, k) == T(0)) return;
        int m = 0;
        const int near[3] = {j > 0 ? at(i, j - 1, k) : 0, up ? at(i - 1, j, k) : 0,
                             back ? at(i, j, k - 1) : 0};
        for (int n : near)
            if (n != 0) m = m == 0 ? root(n) : std::min(m, root(n));
        if (m == 0) {
            m = static_cast<int>(parent.size());
            parent.push_back(m);
        }
        // Pointing every neighbour's root at the smallest root keeps each parent below its child,
        // which the resolution pass relies on.
        for (int n : near)
            if (n != 0) parent[root(n)] = m;
        at(i, j, k) = m;
    };
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j)
            visit(i, j, 0, i > 0, false);
    for (int k = 1; k < P; ++k)
        for (int j = 0; j < C; ++j)
            visit(0, j, k, false, true);
    for (int k = 1; k < P; ++k)
        for (int i = 1; i < R; ++i)
            for (int j = 0; j < C; ++j)
                visit(i, j, k, true, true);
    // Ascending pass: a root gets its number minus the labels absorbed below it, and a non-root
    // copies its parent's entry, which is already final because the parent is smaller. Example:
    // parents [0, 1, 1, 3] become [0, 1, 1, 2] with count 2.
    int absorbed = 0;
    const int made = static_cast<int>(parent.size()) - 1;
    for (int l = 1; l <= made; ++l) {
        if (parent[l] == l)
            parent[l] = l - absorbed;
        else {
            parent[l] = parent[parent[l]];
            ++absorbed;
        }
    }
    LabelledVolume r{{}, made - absorbed};
    r.voxels.reserve(label.size());
    // parent[0] is 0, so background stays 0.
    for (int l : label)
        r.voxels.push_back(parent[l]);
    return r;
}

// Balls of radius 3 to 12 at random centres, some touching.
template <class T> VoxelMatrix<T> ballVolume(int R, int C, int P, int balls, std::mt19937& e)
{
    // Each entry is row, column, plane and radius.
    std::vector<std::array<int, 4>> centres;
    for (int b = 0; b < balls; ++b)
        centres.push_back({std::uniform_int_distribution<int>(0, R - 1)(e),
                           std::uniform_int_distribution<int>(0, C - 1)(e),
                           std::uniform_int_distribution<int>(0, P - 1)(e),
                           std::uniform_int_distribution<int>(3, 12)(e)});
    return makeVolume<T>(R, C, P, [&](int i, int j, int k) {
        for (const auto& c : centres) {
            const int di = i - c[0], dj = j - c[1], dk = k - c[2];
            // A voxel inside any ball, boundary included, is 2.
            if (di * di + dj * dj + dk * dk <= c[3] * c[3]) return 2;
        }
        return 0;
    });
}

template <class T> std::vector<std::pair<const char*, VoxelMatrix<T>>> slabbedVolumes()
{
    const int R = kSlabRows, C = kSlabCols, P = kSlabPlanes;
    // A fixed seed makes the random cases repeatable.
    std::mt19937 e(31u);
    std::vector<std::pair<const char*, VoxelMatrix<T>>> cases;
    for (const auto& d : {std::pair{"random 0.1", 0.1}, std::pair{"random 0.3", 0.3},
                          std::pair{"random 0.5", 0.5}, std::pair{"random 0.8", 0.8}})
        cases.emplace_back(d.first, randomVolume<T>(R, C, P, d.second, e));
    cases.emplace_back("balls", ballVolume<T>(R, C, P, 60, e));
    // Teeth through every plane, joined only by the last plane, with dots between them.
    cases.emplace_back("comb", makeVolume<T>(R, C, P, [&](int i, int j, int k) {
                           // The full last plane joins all teeth into one region that spans every
                           // slab; the dots at rows and columns 2 mod 4 touch no tooth and no
                           // other dot.
                           if (k == P - 1) return 1;
                           if (i % 4 == 0 && j % 4 == 0) return 1;
                           return i % 4 == 2 && j % 4 == 2 && k % 5 == 0 ? 1 : 0;
                       }));
    // Two interleaved helices of 3 x 3 squares that advance one plane at a time.
    cases.emplace_back("helices", makeVolume<T>(R, C, P, [&](int i, int j, int k) {
                           for (int h = 0; h < 2; ++h) {
                               // The two helices are half a turn apart; their centres move 0.15
                               // radians per plane on a circle of radius 6.
                               const double t = 0.15 * k + h * 3.14159;
                               const int ci = 8 + static_cast<int>(std::lround(6 * std::cos(t)));
                               const int cj = 9 + static_cast<int>(std::lround(6 * std::sin(t)));
                               if (std::abs(i - ci) <= 1 && std::abs(j - cj) <= 1) return 1;
                           }
                           return 0;
                       }));
    // The outer faces of the volume, and sparse voxels inside.
    cases.emplace_back("shell", makeVolume<T>(R, C, P, [&](int i, int j, int k) {
                           // The faces form one region around the volume; inner voxels are
                           // foreground with probability 0.15.
                           if (i == 0 || j == 0 || k == 0 || i == R - 1 || j == C - 1 || k == P - 1)
                               return 5;
                           return std::bernoulli_distribution(0.15)(e) ? 5 : 0;
                       }));
    cases.emplace_back("all foreground", makeVolume<T>(R, C, P, [](int, int, int) { return 1; }));
    cases.emplace_back("empty", makeVolume<T>(R, C, P, [](int, int, int) { return 0; }));
    // Foreground near the first and the last plane only, and one plane in the middle.
    cases.emplace_back("empty slabs", makeVolume<T>(R, C, P, [&](int, int, int k) {
                           // Apart from plane 350, the slabs in between hold no foreground.
                           const bool on = k < 6 || k > P - 7 || k == P / 2;
                           return on && std::bernoulli_distribution(0.5)(e) ? 1 : 0;
                       }));
    return cases;
}
} // namespace

TYPED_TEST(LabellingSlabs, VolumesAtEveryThreadCount)
{
    using T = TypeParam;
    for (const auto& c : slabbedVolumes<T>()) {
        SCOPED_TRACE(c.first);
        const VoxelMatrix<T>& input = c.second;
        const LabelledVolume expected = scanLabelled(input);
        // Runs the labelling once per entry of kThreadCounts and returns the results in that
        // order.
        const auto results = atEveryThreadCount([&] { return labelled(input); });
        for (std::size_t t = 0; t < results.size(); ++t)
            EXPECT_TRUE(results[t] == expected) << "differs at " << kThreadCounts[t] << " threads";
    }
}

TYPED_TEST(LabellingSlabs, ImagesAtEveryThreadCount)
{
    using T = TypeParam;
    std::mt19937 e(41u);
    std::vector<std::pair<const char*, PixelMatrix<T>>> cases;
    for (const auto& d : {std::pair{"random 0.3", 0.3}, std::pair{"random 0.6", 0.6}})
        cases.emplace_back(d.first, randomVolume<T>(401, 503, 1, d.second, e)[0]);
    // Columns joined only by the last row; a square spiral that crosses every band.
    cases.emplace_back("comb", makeVolume<T>(401, 503, 1, [](int i, int j, int) {
                           // The columns with j divisible by 3 are joined only by row 400, the
                           // last row, so the joining has to reach back through every band.
                           return i == 400 || j % 3 == 0 ? 1 : 0;
                       })[0]);
    cases.emplace_back("spiral", makeVolume<T>(401, 503, 1, [](int i, int j, int) {
                           const int ring = std::min({i, j, 400 - i, 502 - j});
                           if (ring % 2 == 1) return 0;
                           // Each ring opens at its top left, where it meets the next.
                           return i == ring && j == ring - 1 ? 0 : 1;
                       })[0]);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const PixelMatrix<T>& input = c.second;
        VoxelMatrix<T> asVolume(input.getRows(), input.getCols(), 1);
        // scanLabelled takes a volume, so the image is wrapped as a single plane.
        asVolume[0] = input;
        const LabelledVolume expected = scanLabelled(asVolume);
        const auto results = atEveryThreadCount([&] { return labelled(input); });
        for (std::size_t t = 0; t < results.size(); ++t)
            EXPECT_TRUE(results[t] == expected) << "differs at " << kThreadCounts[t] << " threads";
    }
}

// Progress in planes, rising, on the calling thread; every plane when one thread runs.
TYPED_TEST(LabellingSlabs, ProgressAtEveryThreadCount)
{
    using T = TypeParam;
    std::mt19937 e(43u);
    const VoxelMatrix<T> input = randomVolume<T>(kSlabRows, kSlabCols, kSlabPlanes, 0.4, e);
    const auto events = atEveryThreadCount([&] {
        ComponentLabelling<T> f;
        Recorder r;
        f.attach(&r);
        VoxelMatrix<T> v = input;
        f.apply(v);
        return r.events;
    });
    // The first thread count must report exactly steps(700); at every count the events start and
    // end the same way, and the counts in between must rise.
    EXPECT_EQ(events[0], steps(kSlabPlanes));
    for (const auto& got : events) {
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(got.front(), "started");
        EXPECT_EQ(got[got.size() - 2],
                  std::to_string(kSlabPlanes) + "/" + std::to_string(kSlabPlanes));
        EXPECT_EQ(got.back(), "finished");
        int last = 0;
        for (std::size_t i = 1; i + 1 < got.size(); ++i) {
            // std::stoi reads the leading number of "k/700".
            const int done = std::stoi(got[i]);
            EXPECT_GT(done, last);
            last = done;
        }
    }
}

// Cancelled before the start, a run labels plane 0 alone, as the sequential scan does;
// cancelled on the way it stops without finishing, and the next run is complete.
TYPED_TEST(LabellingSlabs, CancelAtEveryThreadCount)
{
    using T = TypeParam;
    std::mt19937 e(47u);
    const VoxelMatrix<T> input = randomVolume<T>(kSlabRows, kSlabCols, kSlabPlanes, 0.4, e);
    PixelMatrix<T> plane0 = input[0];
    ComponentLabelling<T> planar;
    planar.apply(plane0);

    // Cancelled before the run starts, every thread count must give the same result and report
    // only the first plane's step.
    const auto before = atEveryThreadCount([&] {
        ComponentLabelling<T> f;
        Recorder r;
        f.attach(&r);
        f.cancel();
        VoxelMatrix<T> v = input;
        f.apply(v);
        EXPECT_EQ(r.events, (std::vector<std::string>{"started", "1/700"}));
        return std::pair{elements(v), f.getNumLabels()};
    });
    for (const auto& got : before)
        EXPECT_TRUE(got == before[0]);
    std::vector<long double> rest = elements(input);
    VoxelMatrix<T> firstOnly = input;
    for (int k = 1; k < kSlabPlanes; ++k)
        firstOnly[k].fill(T(0));
    int provisional = 0;
    floodLabels(firstOnly, provisional);
    // Provisional labels can outnumber the regions, so only a lower bound on the count is checked.
    EXPECT_GE(before[0].second, provisional);
    const std::size_t planeSize = static_cast<std::size_t>(kSlabRows) * kSlabCols;
    // Planes after the first keep their input values; on plane 0 the values change but not which
    // elements are zero.
    EXPECT_TRUE(
        std::equal(rest.begin() + planeSize, rest.end(), before[0].first.begin() + planeSize));
    for (std::size_t n = 0; n < planeSize; ++n)
        EXPECT_EQ(before[0].first[n] == 0, rest[n] == 0);

    const LabelledVolume expected = scanLabelled(input);
    for (const int threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        ThreadCountScope scope(threads);
        // Cancelled halfway, the run must not report finished.
        CancelFrom c(kSlabPlanes / 2);
        ComponentLabelling<T> f;
        f.attach(&c);
        VoxelMatrix<T> v = input;
        f.apply(v);
        EXPECT_TRUE(f.isCanceled());
        EXPECT_NE(c.events.back(), "finished");
        // After clearing the flag and detaching the canceller, a full run must match the
        // sequential scan, so nothing from the cancelled run carries over.
        f.resetCanceled();
        f.detach(&c);
        v = input;
        f.apply(v);
        EXPECT_TRUE((LabelledVolume{elements(v), f.getNumLabels()} == expected));
    }
}

// Types that cannot hold a label per voxel keep the sequential scan, and its limit.
TEST(LabellingSlabsShort, LargeVolumesAtEveryThreadCount)
{
    std::mt19937 e(53u);
    // The balls make few enough labels for short, so every thread count gives the sequential
    // result.
    const VoxelMatrix<short> balls = ballVolume<short>(kSlabRows, kSlabCols, kSlabPlanes, 60, e);
    const LabelledVolume expected = scanLabelled(balls);
    for (const auto& got : atEveryThreadCount([&] { return labelled(balls); }))
        EXPECT_TRUE(got == expected);
    // Half of the 226,100 voxels, 113,050, are isolated foreground, far beyond 32,767, so every
    // thread count fails with the count at the limit.
    const VoxelMatrix<short> dense = checkerboard<short>(kSlabRows, kSlabCols, kSlabPlanes);
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        ComponentLabelling<short> f;
        VoxelMatrix<short> v = dense;
        expectError<RangeError>([&] { f.apply(v); }, kVoxelWhere, kTooMany);
        EXPECT_EQ(f.getNumLabels(), 32767);
    }
}
