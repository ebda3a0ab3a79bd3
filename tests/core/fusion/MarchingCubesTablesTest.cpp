/*
 * Checks the mc33 lookup tables against their expected shapes, sample rows, counts and the rules
 * that tie them together: every tiling row uses only edges its case index cuts, centre code 12
 * appears only in the centre subcases, and every configuration belongs to exactly one case index.
 * Tiling views each tiling table, whether two- or three-dimensional, as a flat run of equal-length
 * rows. This lets one set of loops walk every table, and tilings() lists them all together with
 * their case numbers. dims and values turn arrays into int vectors so that gtest compares and
 * prints them as numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "core/fusion/MarchingCubesTables.h"
#include "tests/core/fusion/MarchingCubesTestSupport.h"

using namespace voxira::mc33;
using voxira::mctest::edgeCorners;

namespace {

// One tiling table seen as rows of edge codes: configurations x rowsPerConfiguration rows of
// rowLength entries.
struct Tiling {
    // Name used in failure messages, so a broken table can be told apart from others of the same
    // case.
    const char* name;
    // Case number (1 to 14) whose case indices use this table, matched against cases[i][0].
    int caseNumber;
    // First element of the table; rows are read from here by flat offset.
    const signed char* data;
    // Number of configurations, the table's first extent; row() never checks its argument against
    // it, so callers bound it themselves.
    int configurations;
    int rowsPerConfiguration;
    // Number of edge codes per row, three per triangle.
    int rowLength;
    bool usesCentre; // the subcases that add a centre vertex

    // Flat offset of row r of a configuration; for tiling7_2 (16 x 3 x 15), configuration 2 row 1
    // starts at (2 * 3 + 1) * 15 = 105.
    const signed char* row(int configuration, int r) const
    {
        return data + (configuration * rowsPerConfiguration + r) * rowLength;
    }
};

// Two-dimensional tables hold one row per configuration, so rowsPerConfiguration is 1; C and L are
// deduced from the array type, so the view follows the table's declared size.
template <std::size_t C, std::size_t L>
Tiling tiling(const char* name, int caseNumber, const signed char (&t)[C][L], bool centre)
{
    return {name, caseNumber, &t[0][0], int(C), 1, int(L), centre};
}

// Three-dimensional tables hold S alternative rows per configuration, e.g. tiling13_2 gives 2
// configurations of 6 rows of 18 codes.
template <std::size_t C, std::size_t S, std::size_t L>
Tiling tiling(const char* name, int caseNumber, const signed char (&t)[C][S][L], bool centre)
{
    return {name, caseNumber, &t[0][0][0], int(C), int(S), int(L), centre};
}

// The list is built once, on the first call, as a function-local static and shared by the tests
// that walk it; adding a tiling table here brings it under both the centre-code and cut-edge
// checks.
const std::vector<Tiling>& tilings()
{
    static const std::vector<Tiling> all = {
        tiling("tiling1", 1, tiling1, false),
        tiling("tiling2", 2, tiling2, false),
        tiling("tiling3_1", 3, tiling3_1, false),
        tiling("tiling3_2", 3, tiling3_2, false),
        tiling("tiling4_1", 4, tiling4_1, false),
        tiling("tiling4_2", 4, tiling4_2, false),
        tiling("tiling5", 5, tiling5, false),
        tiling("tiling6_1_1", 6, tiling6_1_1, false),
        tiling("tiling6_1_2", 6, tiling6_1_2, false),
        tiling("tiling6_2", 6, tiling6_2, false),
        tiling("tiling7_1", 7, tiling7_1, false),
        tiling("tiling7_2", 7, tiling7_2, false),
        tiling("tiling7_3", 7, tiling7_3, true),
        tiling("tiling7_4_1", 7, tiling7_4_1, false),
        tiling("tiling7_4_2", 7, tiling7_4_2, false),
        tiling("tiling8", 8, tiling8, false),
        tiling("tiling9", 9, tiling9, false),
        tiling("tiling10_1_1", 10, tiling10_1_1, false),
        tiling("tiling10_1_1_", 10, tiling10_1_1_, false),
        tiling("tiling10_1_2", 10, tiling10_1_2, false),
        tiling("tiling10_2", 10, tiling10_2, true),
        tiling("tiling10_2_", 10, tiling10_2_, true),
        tiling("tiling11", 11, tiling11, false),
        tiling("tiling12_1_1", 12, tiling12_1_1, false),
        tiling("tiling12_1_1_", 12, tiling12_1_1_, false),
        tiling("tiling12_1_2", 12, tiling12_1_2, false),
        tiling("tiling12_2", 12, tiling12_2, true),
        tiling("tiling12_2_", 12, tiling12_2_, true),
        tiling("tiling13_1", 13, tiling13_1, false),
        tiling("tiling13_1_", 13, tiling13_1_, false),
        tiling("tiling13_2", 13, tiling13_2, false),
        tiling("tiling13_2_", 13, tiling13_2_, false),
        tiling("tiling13_3", 13, tiling13_3, true),
        tiling("tiling13_3_", 13, tiling13_3_, true),
        tiling("tiling13_4", 13, tiling13_4, true),
        tiling("tiling13_5_1", 13, tiling13_5_1, false),
        tiling("tiling13_5_2", 13, tiling13_5_2, false),
        tiling("tiling14", 14, tiling14, false),
    };
    return all;
}

// Collects up to three extents of an array type; rank_v < A >> 1 reads as rank_v<A> > 1, so a
// one-dimensional table such as subconfig13 gives only {64}.
template <class A> std::vector<int> dims(const A&)
{
    std::vector<int> d;
    d.push_back(int(std::extent_v<A, 0>));
    if constexpr (std::rank_v < A >> 1) d.push_back(int(std::extent_v<A, 1>));
    if constexpr (std::rank_v < A >> 2) d.push_back(int(std::extent_v<A, 2>));
    return d;
}

// Widens a fixed-size row of signed char to int, so negative codes compare and print as numbers
// and not as characters.
template <std::size_t N> std::vector<int> values(const signed char (&row)[N])
{
    return std::vector<int>(row, row + N);
}

// Reads n entries from a pointer; a whole array passed with a count decays to this overload, and
// an offset pointer reads a slice, e.g. subconfig13 + 60 with 4 gives entries 60 to 63.
std::vector<int> values(const signed char* row, int n)
{
    return std::vector<int>(row, row + n);
}

using Dims = std::vector<int>;

// The seven-triangle subcase 6.1.2, one row per configuration, with the case index that has it.
struct Row612 {
    // Case index that is expected to map to case 6 with this row's position as its configuration.
    int caseIndex;
    // The 21 codes of the seven triangles, in table order.
    std::vector<int> codes;
};
// Row c holds configuration c, so SevenTriangleSubcase612RowByRow can check both the table
// contents and the case indices that lead to each row.
const std::vector<Row612>& rows612()
{
    static const std::vector<Row612> rows = {
        {67, {1, 10, 3, 6, 3, 10, 3, 6, 8, 5, 8, 6, 8, 5, 9, 1, 9, 5, 10, 1, 5}},
        {131, {1, 11, 3, 11, 1, 6, 9, 6, 1, 6, 9, 7, 8, 7, 9, 7, 8, 3, 7, 3, 11}},
        {21, {4, 1, 0, 1, 4, 10, 7, 10, 4, 10, 7, 2, 3, 2, 7, 2, 3, 0, 2, 0, 1}},
        {69, {6, 3, 2, 3, 6, 8, 5, 8, 6, 8, 5, 0, 1, 0, 5, 0, 1, 2, 0, 2, 3}},
        {41, {0, 9, 2, 5, 2, 9, 2, 5, 11, 4, 11, 5, 11, 4, 8, 0, 8, 4, 9, 0, 4}},
        {73, {0, 10, 2, 10, 0, 5, 8, 5, 0, 5, 8, 6, 11, 6, 8, 6, 11, 2, 6, 2, 10}},
        {81, {4, 5, 0, 10, 0, 5, 0, 10, 3, 6, 3, 10, 3, 6, 7, 4, 7, 6, 5, 4, 6}},
        {97, {4, 8, 6, 3, 6, 8, 6, 3, 10, 0, 10, 3, 10, 0, 9, 4, 9, 0, 8, 4, 0}},
        {193, {5, 8, 7, 8, 5, 0, 10, 0, 5, 0, 10, 3, 11, 3, 10, 3, 11, 7, 3, 7, 8}},
        {22, {2, 8, 0, 8, 2, 7, 10, 7, 2, 7, 10, 4, 9, 4, 10, 4, 9, 0, 4, 0, 8}},
        {134, {2, 11, 0, 7, 0, 11, 0, 7, 9, 6, 9, 7, 9, 6, 10, 2, 10, 6, 11, 2, 6}},
        {42, {5, 2, 1, 2, 5, 11, 4, 11, 5, 11, 4, 3, 0, 3, 4, 3, 0, 1, 3, 1, 2}},
        {138, {7, 0, 3, 0, 7, 9, 6, 9, 7, 9, 6, 1, 2, 1, 6, 1, 2, 3, 1, 3, 0}},
        {146, {6, 9, 4, 9, 6, 1, 11, 1, 6, 1, 11, 0, 8, 0, 11, 0, 8, 4, 0, 4, 9}},
        {162, {5, 6, 1, 11, 1, 6, 1, 11, 0, 7, 0, 11, 0, 7, 4, 5, 4, 7, 6, 5, 7}},
        {194, {5, 9, 7, 0, 7, 9, 7, 0, 11, 1, 11, 0, 11, 1, 10, 5, 10, 1, 9, 5, 1}},
        {28, {3, 8, 1, 4, 1, 8, 1, 4, 10, 7, 10, 4, 10, 7, 11, 3, 11, 7, 8, 3, 7}},
        {44, {3, 9, 1, 9, 3, 4, 11, 4, 3, 4, 11, 5, 10, 5, 11, 5, 10, 1, 5, 1, 9}},
        {52, {7, 10, 5, 10, 7, 2, 8, 2, 7, 2, 8, 1, 9, 1, 8, 1, 9, 5, 1, 5, 10}},
        {84, {6, 7, 2, 8, 2, 7, 2, 8, 1, 4, 1, 8, 1, 4, 5, 6, 5, 4, 7, 6, 4}},
        {148, {6, 10, 4, 1, 4, 10, 4, 1, 8, 2, 8, 1, 8, 2, 11, 6, 11, 2, 10, 6, 2}},
        {56, {7, 11, 5, 2, 5, 11, 5, 2, 9, 3, 9, 2, 9, 3, 8, 7, 8, 3, 11, 7, 3}},
        {104, {4, 11, 6, 11, 4, 3, 9, 3, 4, 3, 9, 2, 10, 2, 9, 2, 10, 6, 2, 6, 11}},
        {168, {7, 4, 3, 9, 3, 4, 3, 9, 2, 5, 2, 9, 2, 5, 6, 7, 6, 5, 4, 7, 5}},
        {87, {3, 4, 7, 4, 3, 9, 2, 9, 3, 9, 2, 5, 6, 5, 2, 5, 6, 7, 5, 7, 4}},
        {151, {6, 11, 4, 3, 4, 11, 4, 3, 9, 2, 9, 3, 9, 2, 10, 6, 10, 2, 11, 6, 2}},
        {199, {5, 11, 7, 11, 5, 2, 9, 2, 5, 2, 9, 3, 8, 3, 9, 3, 8, 7, 3, 7, 11}},
        {107, {4, 10, 6, 10, 4, 1, 8, 1, 4, 1, 8, 2, 11, 2, 8, 2, 11, 6, 2, 6, 10}},
        {171, {2, 7, 6, 7, 2, 8, 1, 8, 2, 8, 1, 4, 5, 4, 1, 4, 5, 6, 4, 6, 7}},
        {203, {5, 10, 7, 2, 7, 10, 7, 2, 8, 1, 8, 2, 8, 1, 9, 5, 9, 1, 10, 5, 1}},
        {211, {1, 9, 3, 4, 3, 9, 3, 4, 11, 5, 11, 4, 11, 5, 10, 1, 10, 5, 9, 1, 5}},
        {227, {1, 8, 3, 8, 1, 4, 10, 4, 1, 4, 10, 7, 11, 7, 10, 7, 11, 3, 7, 3, 8}},
        {61, {7, 9, 5, 9, 7, 0, 11, 0, 7, 0, 11, 1, 10, 1, 11, 1, 10, 5, 1, 5, 9}},
        {93, {1, 6, 5, 6, 1, 11, 0, 11, 1, 11, 0, 7, 4, 7, 0, 7, 4, 5, 7, 5, 6}},
        {109, {4, 9, 6, 1, 6, 9, 6, 1, 11, 0, 11, 1, 11, 0, 8, 4, 8, 0, 9, 4, 0}},
        {117, {3, 0, 7, 9, 7, 0, 7, 9, 6, 1, 6, 9, 6, 1, 2, 3, 2, 1, 0, 3, 1}},
        {213, {1, 2, 5, 11, 5, 2, 5, 11, 4, 3, 4, 11, 4, 3, 0, 1, 0, 3, 2, 1, 3}},
        {121, {0, 11, 2, 11, 0, 7, 9, 7, 0, 7, 9, 6, 10, 6, 9, 6, 10, 2, 6, 2, 11}},
        {233, {0, 8, 2, 7, 2, 8, 2, 7, 10, 4, 10, 7, 10, 4, 9, 0, 9, 4, 8, 0, 4}},
        {62, {7, 8, 5, 0, 5, 8, 5, 0, 10, 3, 10, 0, 10, 3, 11, 7, 11, 3, 8, 7, 3}},
        {158, {6, 8, 4, 8, 6, 3, 10, 3, 6, 3, 10, 0, 9, 0, 10, 0, 9, 4, 0, 4, 8}},
        {174, {0, 5, 4, 5, 0, 10, 3, 10, 0, 10, 3, 6, 7, 6, 3, 6, 7, 4, 6, 4, 5}},
        {182, {2, 10, 0, 5, 0, 10, 0, 5, 8, 6, 8, 5, 8, 6, 11, 2, 11, 6, 10, 2, 6}},
        {214, {2, 9, 0, 9, 2, 5, 11, 5, 2, 5, 11, 4, 8, 4, 11, 4, 8, 0, 4, 0, 9}},
        {186, {2, 3, 6, 8, 6, 3, 6, 8, 5, 0, 5, 8, 5, 0, 1, 2, 1, 0, 3, 2, 0}},
        {234, {0, 1, 4, 10, 4, 1, 4, 10, 7, 2, 7, 10, 7, 2, 3, 0, 3, 2, 1, 0, 2}},
        {124, {3, 11, 1, 6, 1, 11, 1, 6, 9, 7, 9, 6, 9, 7, 8, 3, 8, 7, 11, 3, 7}},
        {188, {3, 10, 1, 10, 3, 6, 8, 6, 3, 6, 8, 5, 9, 5, 8, 5, 9, 1, 5, 1, 10}},
    };
    return rows;
}

} // namespace

// Pins the shape of every table, since row() strides and the loop bounds of the other tests come
// from these extents; cases has two entries per index, the case number and the configuration.
TEST(MarchingCubesTables, Dimensions)
{
    EXPECT_EQ(dims(cases), (Dims{256, 2}));
    EXPECT_EQ(dims(tiling1), (Dims{16, 3}));
    EXPECT_EQ(dims(tiling2), (Dims{24, 6}));
    EXPECT_EQ(dims(test3), (Dims{24}));
    EXPECT_EQ(dims(tiling3_1), (Dims{24, 6}));
    EXPECT_EQ(dims(tiling3_2), (Dims{24, 12}));
    EXPECT_EQ(dims(test4), (Dims{8}));
    EXPECT_EQ(dims(tiling4_1), (Dims{8, 6}));
    EXPECT_EQ(dims(tiling4_2), (Dims{8, 18}));
    EXPECT_EQ(dims(tiling5), (Dims{48, 9}));
    EXPECT_EQ(dims(test6), (Dims{48, 3}));
    EXPECT_EQ(dims(tiling6_1_1), (Dims{48, 9}));
    EXPECT_EQ(dims(tiling6_1_2), (Dims{48, 21}));
    EXPECT_EQ(dims(tiling6_2), (Dims{48, 15}));
    EXPECT_EQ(dims(test7), (Dims{16, 5}));
    EXPECT_EQ(dims(tiling7_1), (Dims{16, 9}));
    EXPECT_EQ(dims(tiling7_2), (Dims{16, 3, 15}));
    EXPECT_EQ(dims(tiling7_3), (Dims{16, 3, 27}));
    EXPECT_EQ(dims(tiling7_4_1), (Dims{16, 15}));
    EXPECT_EQ(dims(tiling7_4_2), (Dims{16, 27}));
    EXPECT_EQ(dims(tiling8), (Dims{6, 6}));
    EXPECT_EQ(dims(tiling9), (Dims{8, 12}));
    EXPECT_EQ(dims(test10), (Dims{6, 3}));
    EXPECT_EQ(dims(tiling10_1_1), (Dims{6, 12}));
    EXPECT_EQ(dims(tiling10_1_1_), (Dims{6, 12}));
    EXPECT_EQ(dims(tiling10_1_2), (Dims{6, 24}));
    EXPECT_EQ(dims(tiling10_2), (Dims{6, 24}));
    EXPECT_EQ(dims(tiling10_2_), (Dims{6, 24}));
    EXPECT_EQ(dims(tiling11), (Dims{12, 12}));
    EXPECT_EQ(dims(test12), (Dims{24, 4}));
    EXPECT_EQ(dims(tiling12_1_1), (Dims{24, 12}));
    EXPECT_EQ(dims(tiling12_1_1_), (Dims{24, 12}));
    EXPECT_EQ(dims(tiling12_1_2), (Dims{24, 24}));
    EXPECT_EQ(dims(tiling12_2), (Dims{24, 24}));
    EXPECT_EQ(dims(tiling12_2_), (Dims{24, 24}));
    EXPECT_EQ(dims(test13), (Dims{2, 7}));
    EXPECT_EQ(dims(subconfig13), (Dims{64}));
    EXPECT_EQ(dims(tiling13_1), (Dims{2, 12}));
    EXPECT_EQ(dims(tiling13_1_), (Dims{2, 12}));
    EXPECT_EQ(dims(tiling13_2), (Dims{2, 6, 18}));
    EXPECT_EQ(dims(tiling13_2_), (Dims{2, 6, 18}));
    EXPECT_EQ(dims(tiling13_3), (Dims{2, 12, 30}));
    EXPECT_EQ(dims(tiling13_3_), (Dims{2, 12, 30}));
    EXPECT_EQ(dims(tiling13_4), (Dims{2, 4, 36}));
    EXPECT_EQ(dims(tiling13_5_1), (Dims{2, 4, 18}));
    EXPECT_EQ(dims(tiling13_5_2), (Dims{2, 4, 30}));
    EXPECT_EQ(dims(tiling14), (Dims{12, 12}));
}

TEST(MarchingCubesTables, TellingRows)
{
    // Expected case number and configuration for case indices 0 to 8; index 0 has no corner set,
    // is case 0 and has configuration -1.
    const int expected[9][2] = {{0, -1}, {1, 0}, {1, 1}, {2, 0}, {1, 2},
                                {3, 0},  {2, 3}, {5, 0}, {1, 3}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(cases[i][0], expected[i][0]) << "case index " << i;
        EXPECT_EQ(cases[i][1], expected[i][1]) << "case index " << i;
    }
    // Index 255 also has no crossing and must read as case 0 with configuration -1.
    EXPECT_EQ(values(cases[255]), (std::vector<int>{0, -1}));

    EXPECT_EQ(values(tiling1[0]), (std::vector<int>{0, 8, 3}));
    // The last configuration of case 1 lists the same edges as the first with two corners swapped,
    // i.e. the opposite winding.
    EXPECT_EQ(values(tiling1[15]), (std::vector<int>{0, 3, 8}));
    EXPECT_EQ(values(tiling2[0]), (std::vector<int>{1, 8, 3, 9, 8, 1}));
    // Only the first 8 of test3's 24 face codes are checked.
    EXPECT_EQ(values(test3, 8), (std::vector<int>{5, 1, 4, 5, 1, 2, 2, 3}));
    // Four +7 entries followed by four -7 entries: the sign of the interior code flips between the
    // two halves of case 4.
    EXPECT_EQ(values(test4), (std::vector<int>{7, 7, 7, 7, -7, -7, -7, -7}));
    EXPECT_EQ(values(test6[0]), (std::vector<int>{2, 7, 10}));
    EXPECT_EQ(values(tiling6_1_2[0]),
              (std::vector<int>{1, 10, 3, 6, 3, 10, 3, 6, 8, 5, 8, 6, 8, 5, 9, 1, 9, 5, 10, 1, 5}));
    EXPECT_EQ(values(test13[0]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(values(test13[1]), (std::vector<int>{2, 3, 4, 1, 5, 6, 7}));
    // The -1 entries mark subconfigurations that have no tiling.
    EXPECT_EQ(values(subconfig13, 8), (std::vector<int>{0, 1, 2, 7, 3, -1, 11, -1}));
    EXPECT_EQ(values(subconfig13 + 60, 4), (std::vector<int>{27, 40, 39, 45}));
    EXPECT_EQ(values(tiling14[0]), (std::vector<int>{5, 9, 8, 5, 8, 2, 5, 2, 6, 3, 2, 8}));

    // The dispatch names these tables by the start of their first rows.
    EXPECT_EQ(values(tiling10_1_1_[0], 4), (std::vector<int>{5, 9, 7, 8}));
    // The centre variants of case 10 are checked by their first row, where code 12 appears first
    // or last.
    EXPECT_EQ(values(tiling10_2[0], 3), (std::vector<int>{12, 5, 9}));
    EXPECT_EQ(values(tiling10_2_[0], 3), (std::vector<int>{8, 7, 12}));
    EXPECT_EQ(values(tiling10_1_1[0], 4), (std::vector<int>{5, 10, 7, 11}));
    EXPECT_EQ(values(tiling12_1_1_[0], 3), (std::vector<int>{3, 2, 11}));
    EXPECT_EQ(values(tiling12_2[0], 3), (std::vector<int>{9, 8, 12}));
    EXPECT_EQ(values(tiling12_2_[0], 3), (std::vector<int>{12, 2, 11}));
    EXPECT_EQ(values(tiling12_1_1[0], 3), (std::vector<int>{7, 6, 11}));
}

// The 48 configurations of subcase 6.1.2, checked row by row, each with the case index that
// selects it.
TEST(MarchingCubesTables, SevenTriangleSubcase612RowByRow)
{
    // Stops before rows612()[c] would be read past its end if the list were short.
    ASSERT_EQ(rows612().size(), 48u);
    for (int c = 0; c < 48; ++c) {
        EXPECT_EQ(values(tiling6_1_2[c]), rows612()[c].codes) << "configuration " << c;
        const int index = rows612()[c].caseIndex;
        EXPECT_EQ(cases[index][0], 6) << "case index " << index;
        EXPECT_EQ(cases[index][1], c) << "case index " << index;
    }
}

// Every code is an edge 0 to 11 or the centre 12, and a table contains 12 exactly when usesCentre
// says so, in both directions.
TEST(MarchingCubesTables, CentreCodeOnlyInTheCentreSubcases)
{
    for (const Tiling& t : tilings()) {
        bool found = false;
        for (int c = 0; c < t.configurations; ++c)
            for (int r = 0; r < t.rowsPerConfiguration; ++r)
                for (int e = 0; e < t.rowLength; ++e) {
                    const int code = t.row(c, r)[e];
                    EXPECT_GE(code, 0) << t.name;
                    EXPECT_LE(code, 12) << t.name;
                    found = found || code == 12;
                }
        // Fails both for a centre table without 12 and for a plain table that uses 12.
        EXPECT_EQ(found, t.usesCentre) << t.name;
    }
}

TEST(MarchingCubesTables, CaseIndicesPerCase)
{
    // Case indices per case number; the counts sum to 256, so every index is accounted for.
    const int expected[15] = {2, 16, 24, 24, 8, 48, 48, 16, 6, 8, 6, 12, 24, 2, 12};
    // Zero-initialized so each case index adds one to its case's count.
    int count[15] = {};
    // Every configuration of a case belongs to exactly one case index.
    std::vector<std::vector<int>> owners(15);
    for (int i = 0; i < 256; ++i) {
        const int caseNumber = cases[i][0];
        ASSERT_GE(caseNumber, 0);
        ASSERT_LE(caseNumber, 14);
        ++count[caseNumber];
        // Case 0 has no configuration; it must carry -1 and is left out of the ownership check.
        if (caseNumber == 0) {
            EXPECT_EQ(cases[i][1], -1) << "case index " << i;
            continue;
        }
        owners[caseNumber].push_back(cases[i][1]);
    }
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(count[n], expected[n]) << "case " << n;
    // After sorting, owners[n] must read 0, 1, 2, ...; together with the counts this means each
    // configuration of case n is owned by exactly one index, with none repeated or skipped.
    for (int n = 1; n < 15; ++n) {
        std::vector<int> sorted = owners[n];
        std::sort(sorted.begin(), sorted.end());
        for (int c = 0; c < int(sorted.size()); ++c)
            EXPECT_EQ(sorted[c], c) << "case " << n;
    }
}

// Every triangle of every tiling of a case index's configuration lies on edges that the index
// cuts (or on the centre). A transcription error almost always breaks this.
TEST(MarchingCubesTables, TilingsUseOnlyCutEdges)
{
    // For each case index, the tables of its case are read at the configuration that the index
    // selects.
    for (int i = 0; i < 256; ++i) {
        const int caseNumber = cases[i][0];
        const int c = cases[i][1];
        for (const Tiling& t : tilings()) {
            if (t.caseNumber != caseNumber) continue;
            // Stops before row() reads beyond the table when a configuration is out of range.
            ASSERT_LT(c, t.configurations) << t.name;
            for (int r = 0; r < t.rowsPerConfiguration; ++r)
                for (int e = 0; e < t.rowLength; ++e) {
                    const int code = t.row(c, r)[e];
                    // The centre vertex lies on no edge, so it has no corners to compare.
                    if (code == 12) continue;
                    // Bit k of the case index tells the side of the iso value that corner k is on;
                    // an edge is cut only when its two corners differ.
                    const bool p = (i >> edgeCorners[code][0]) & 1;
                    const bool q = (i >> edgeCorners[code][1]) & 1;
                    EXPECT_NE(p, q)
                        << t.name << " case index " << i << " row " << r << " entry " << e;
                }
        }
    }
}

// The test tables name faces +-1 to +-6 and the interior code +-7; reference edges are cut.
TEST(MarchingCubesTables, TestEntries)
{
    // Face codes are 1 to 6 with either sign; 0 and magnitude 7 and above are rejected.
    auto isFace = [](int code) { return code != 0 && code >= -6 && code <= 6; };
    for (int c = 0; c < 24; ++c)
        EXPECT_TRUE(isFace(test3[c]));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(test4[c] < 0 ? -test4[c] : test4[c], 7);
    // Case indices are walked instead of configurations, so the reference edges are checked
    // against the corners that each index sets.
    for (int i = 0; i < 256; ++i) {
        const int c = cases[i][1];
        int edge = -1;
        switch (cases[i][0]) {
        case 6:
            EXPECT_TRUE(isFace(test6[c][0]));
            EXPECT_EQ(std::abs(test6[c][1]), 7);
            // The third entry of a case 6 row is the reference edge, which must be cut by the
            // index.
            edge = test6[c][2];
            break;
        case 7:
            for (int q = 0; q < 3; ++q)
                EXPECT_TRUE(isFace(test7[c][q]));
            EXPECT_EQ(std::abs(test7[c][3]), 7);
            edge = test7[c][4];
            break;
        // Case 10 rows carry no reference edge, so edge stays -1 and the cut check is skipped.
        case 10:
            EXPECT_TRUE(isFace(test10[c][0]) && isFace(test10[c][1]));
            EXPECT_EQ(std::abs(test10[c][2]), 7);
            break;
        case 12:
            EXPECT_TRUE(isFace(test12[c][0]) && isFace(test12[c][1]));
            EXPECT_EQ(std::abs(test12[c][2]), 7);
            edge = test12[c][3];
            break;
        case 13:
            for (int q = 0; q < 6; ++q)
                EXPECT_TRUE(isFace(test13[c][q]));
            EXPECT_EQ(std::abs(test13[c][6]), 7);
            break;
        default:
            break;
        }
        // Cases with no reference edge, and the cases that have no test table, end here.
        if (edge < 0) continue;
        // Stops before edgeCorners is indexed past its 12 edges.
        ASSERT_LE(edge, 11);
        EXPECT_NE((i >> edgeCorners[edge][0]) & 1, (i >> edgeCorners[edge][1]) & 1)
            << "case index " << i;
    }
    // Entries of subconfig13 are -1 for no tiling or an index from 0 to 45.
    for (int s = 0; s < 64; ++s) {
        EXPECT_GE(subconfig13[s], -1);
        EXPECT_LE(subconfig13[s], 45);
    }
}
