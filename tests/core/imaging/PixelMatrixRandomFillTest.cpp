#include "core/imaging/PixelMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <memory>
#include <vector>

#include "core/linalg/RandomGenerator.h"
#include "tests/core/linalg/MatrixTestSupport.h"
#include "tests/core/linalg/ScriptedRandomEngine.h"

using namespace voxira;
using namespace voxira::test;

namespace {

// The real draw that uniformInt(0, 255) turns into the level v.
double drawOfLevel(int v)
{
    return (v + 0.5) / 256.0;
}

// Runs fill(a) and fill(b) within one second of the clock; false when the clock ticked
// every time.
template <class F> bool withinOneSecond(F fill)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        fill();
        if (std::time(nullptr) == before) return true;
    }
    return false;
}

template <class T> class PixelMatrixRandomFill : public ::testing::Test {
};
TYPED_TEST_SUITE(PixelMatrixRandomFill, ElementTypes);

} // namespace

// Elements are visited row by row, each taking the next draw converted to T.
TYPED_TEST(PixelMatrixRandomFill, RowByRowThroughTheCallersGenerator)
{
    using T = TypeParam;
    RandomGenerator generator;
    RandomGenerator twin;
    generator.setSeed(41);
    twin.setSeed(41);
    PixelMatrix<T> m(3, 5);
    m.randomFill(-300, 70000, generator);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(m(i, j), static_cast<T>(twin.uniformInt(-300, 70000))) << i << "," << j;
    // The caller's generator moved on by one draw per element.
    EXPECT_EQ(generator.uniform(), twin.uniform());
}

TYPED_TEST(PixelMatrixRandomFill, EqualBoundsGiveThatValueEverywhere)
{
    using T = TypeParam;
    RandomGenerator generator;
    PixelMatrix<T> m(4, 6);
    m.randomFill(7, 7, generator);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(m(i, j), static_cast<T>(7));

    // The real draw of exactly 1 stays within the bounds too.
    int draws = 0;
    RandomGenerator edges = scripted({0.0, 0.5, 1.0}, draws);
    PixelMatrix<T> row(1, 3);
    row.randomFill(7, 7, edges);
    EXPECT_EQ(draws, 3);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(row(0, j), static_cast<T>(7)) << j;
}

TYPED_TEST(PixelMatrixRandomFill, AnEmptyMatrixDrawsNothing)
{
    using T = TypeParam;
    int draws = 0;
    RandomGenerator generator = scripted({}, draws);
    for (auto [rows, cols] : std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {0, 3}}) {
        PixelMatrix<T> m(rows, cols);
        m.randomFill(0, 9, generator);
        EXPECT_EQ(m.getRows(), rows);
        EXPECT_EQ(m.getCols(), cols);
    }
    EXPECT_EQ(draws, 0);
}

// The drawn integers convert as each element type takes an int.
TEST(PixelMatrixRandomFillConversion, DrawnIntegersConvertAsTheElementTypeDoes)
{
    RandomGenerator generator;
    PixelMatrix<char> c(1, 1);
    c.randomFill(200, 200, generator);
    EXPECT_EQ(c(0, 0), -56);
    PixelMatrix<unsigned char> uc(1, 1);
    uc.randomFill(300, 300, generator);
    EXPECT_EQ(uc(0, 0), 44);
    PixelMatrix<short> s(1, 1);
    s.randomFill(40000, 40000, generator);
    EXPECT_EQ(s(0, 0), -25536);
    PixelMatrix<unsigned short> us(1, 1);
    us.randomFill(-1, -1, generator);
    EXPECT_EQ(us(0, 0), 65535);
    PixelMatrix<unsigned int> ui(1, 1);
    ui.randomFill(-1, -1, generator);
    EXPECT_EQ(ui(0, 0), 4294967295u);
    PixelMatrix<float> f(1, 1);
    f.randomFill(16777217, 16777217, generator);
    EXPECT_EQ(f(0, 0), 16777216.0f);
    PixelMatrix<int> i(1, 1);
    i.randomFill(-5, -5, generator);
    EXPECT_EQ(i(0, 0), -5);
}

TEST(PixelMatrixRandomFillConversion, BoolIsFalseOnlyWhereZeroWasDrawn)
{
    int draws = 0;
    RandomGenerator generator = scripted({drawOfLevel(0), drawOfLevel(1), drawOfLevel(255),
                                          drawOfLevel(0), drawOfLevel(128), drawOfLevel(2)},
                                         draws);
    PixelMatrix<bool> m(2, 3);
    m.randomFill(0, 255, generator);
    const bool expected[2][3] = {{false, true, true}, {false, true, true}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m(i, j), expected[i][j]) << i << "," << j;
    EXPECT_EQ(draws, 6);

    // Equal draws into bool and int matrices: true exactly where the integer is not 0.
    RandomGenerator a;
    RandomGenerator b;
    a.setSeed(9);
    b.setSeed(9);
    PixelMatrix<bool> flags(16, 16);
    PixelMatrix<int> levels(16, 16);
    flags.randomFill(0, 3, a);
    levels.randomFill(0, 3, b);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ(flags(i, j), levels(i, j) != 0);
}

TEST(PixelMatrixRandomFill, DefaultRangeIsZeroTo255)
{
    PixelMatrix<int> m(32, 32);
    m.randomFill();
    int low = 255, high = 0;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            EXPECT_GE(m(i, j), 0);
            EXPECT_LE(m(i, j), 255);
            low = std::min(low, m(i, j));
            high = std::max(high, m(i, j));
        }
    // 1024 draws over 256 levels reach both ends of the range closely.
    EXPECT_LT(low, 16);
    EXPECT_GT(high, 239);

    PixelMatrix<int> small(16, 16);
    small.randomFill(3);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            EXPECT_GE(small(i, j), 0);
            EXPECT_LE(small(i, j), 3);
        }
}

// Without a generator the fill seeds one from the clock in whole seconds: within one second
// the forms agree with each other and with a generator made by the caller.
TEST(PixelMatrixRandomFill, ClockSeededFormsRepeatWithinOneSecond)
{
    PixelMatrix<int> first(8, 8), second(8, 8), viaMax(8, 8), viaDefault(8, 8), viaOwn(8, 8),
        ownDefault(8, 8);
    ASSERT_TRUE(withinOneSecond([&] {
        first.randomFill(-50, 50);
        second.randomFill(-50, 50);
        viaMax.randomFill(40);
        viaDefault.randomFill();
        RandomGenerator own;
        viaOwn.randomFill(0, 40, own);
        RandomGenerator ownForDefault;
        ownDefault.randomFill(0, 255, ownForDefault);
    }));
    EXPECT_TRUE(sameMatrix<int>(first, second));
    EXPECT_TRUE(sameMatrix<int>(viaMax, viaOwn));
    EXPECT_TRUE(sameMatrix<int>(viaDefault, ownDefault));
}

TEST(PixelMatrixRandomFill, OneGeneratorContinuesItsSequence)
{
    RandomGenerator generator;
    PixelMatrix<int> a(8, 8), b(8, 8);
    a.randomFill(0, 1000000, generator);
    b.randomFill(0, 1000000, generator);
    EXPECT_FALSE(sameMatrix<int>(a, b));
}
