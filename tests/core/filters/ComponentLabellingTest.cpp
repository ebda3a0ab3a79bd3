#include "core/filters/ComponentLabelling.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <limits>
#include <random>
#include <vector>

#include "tests/core/filters/OperatorTestSupport.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class LabellingTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(LabellingTyped, ProcessingTypes);

const char* const kPixelWhere = "void ComponentLabelling<T>::apply(PixelMatrix<T>&)";
const char* const kVoxelWhere = "void ComponentLabelling<T>::apply(VoxelMatrix<T>&)";
const char* const kTooMany = "Too many components for the element type";

using Grid = std::vector<std::vector<double>>;

template <class T> PixelMatrix<T> fromGrid(const Grid& g)
{
    PixelMatrix<T> m(static_cast<int>(g.size()), static_cast<int>(g[0].size()));
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            m(i, j) = T(g[i][j]);
    return m;
}

template <class T> std::vector<long double> flat(const Grid& g)
{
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
    count = 0;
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
    std::bernoulli_distribution on(density);
    std::uniform_int_distribution<int> value(1, 9);
    return makeVolume<T>(R, C, P, [&](int, int, int) { return on(e) ? value(e) : 0; });
}

template <class T> VoxelMatrix<T> checkerboard(int R, int C, int P)
{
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
        m(0, 4) = std::numeric_limits<T>::quiet_NaN();
        m(0, 5) = T(-0.0);
    } else {
        m(0, 2) = T(1);
        m(0, 4) = std::numeric_limits<T>::max();
    }
    m(0, 6) = T(1);
    f.apply(m);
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
    v(0, 0, 0) = T(1);
    v(1, 1, 1) = T(1);
    f.apply(v);
    EXPECT_EQ(f.getNumLabels(), 2);
    EXPECT_EQ(v(0, 0, 0), T(1));
    EXPECT_EQ(v(1, 1, 1), T(2));
    EXPECT_EQ(r.events, steps(2));

    // A column through all planes.
    VoxelMatrix<T> column = makeVolume<T>(2, 2, 4, [](int i, int j, int) { return i + j == 0; });
    f.apply(column);
    EXPECT_EQ(f.getNumLabels(), 1);
    EXPECT_EQ(elements(column),
              elements(makeVolume<T>(2, 2, 4, [](int i, int j, int) { return i + j == 0; })));

    // Row 0 of every later plane is visited before the other rows of plane 1.
    VoxelMatrix<T> order(2, 1, 3);
    order.fill(T(0));
    order(1, 0, 1) = T(5);
    order(0, 0, 2) = T(5);
    f.apply(order);
    EXPECT_EQ(order(0, 0, 2), T(1));
    EXPECT_EQ(order(1, 0, 1), T(2));
    EXPECT_EQ(f.getNumLabels(), 2);

    // One plane: labelled as in 2-D, with one progress step.
    r.events.clear();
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
    const Grid provisional = {{1, 0, 2}, {0, 0, 2}, {3, 3, 2}, {3, 0, 0}};
    VoxelMatrix<T> v(4, 3, 3);
    v.fill(T(4));
    v[0] = fromGrid<T>(plane0);
    const VoxelMatrix<T> input = v;

    ComponentLabelling<T> f;
    Recorder r;
    f.attach(&r);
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
    EXPECT_NE(u(3, 2, 1), T(4));
    // Row 0 of plane 2 was visited before the other rows of plane 1.
    EXPECT_EQ(u(0, 0, 2), T(1));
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
        const int cols = std::is_same_v<T, short> ? 256 : 512;
        const long double limit = std::numeric_limits<T>::max();
        ComponentLabelling<T> f;
        Recorder r;
        f.attach(&r);

        // Exactly the limit, then one more: the last element keeps its input value.
        PixelMatrix<T> fits = checkerboard<T>(256, cols, 1)[0];
        fits(255, cols - 1) = T(0);
        f.apply(fits);
        EXPECT_EQ(f.getNumLabels(), limit);
        EXPECT_EQ(fits(255, cols - 3), T(limit));

        r.events.clear();
        PixelMatrix<T> over = checkerboard<T>(256, cols, 1)[0];
        over(255, cols - 1) = T(3);
        expectError<RangeError>([&] { f.apply(over); }, kPixelWhere, kTooMany);
        EXPECT_EQ(over(0, 0), T(1));
        EXPECT_EQ(over(255, cols - 3), T(limit));
        EXPECT_EQ(over(255, cols - 1), T(3));
        EXPECT_EQ(f.getNumLabels(), limit);
        EXPECT_EQ(r.events, (std::vector<std::string>{"started"}));

        // The last foreground voxel visited is refused.
        VoxelMatrix<T> volume = checkerboard<T>(256, cols / 2, 2);
        expectError<RangeError>([&] { f.apply(volume); }, kVoxelWhere, kTooMany);
        EXPECT_EQ(volume(255, cols / 2 - 2, 1), T(3));
        EXPECT_EQ(volume(255, cols / 2 - 4, 1), T(limit));
    }
}

TYPED_TEST(LabellingTyped, MatchesAFloodFill)
{
    using T = TypeParam;
    std::mt19937 e(7u + sizeof(T));
    ComponentLabelling<T> f;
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
