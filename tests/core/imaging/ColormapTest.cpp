/*
 * Checks Colormap, a table of red, green and blue byte channels indexed together. It covers the
 * default state, resizing, deep copies, grey ramps and grey conversion, the channel predicates,
 * equality, and the built-in palettes distinctColors and cold2Hot. Maps are built entry by entry
 * with makeMap and read back through entry, which gathers the three channels of one index into an
 * Rgb.
 */
#include "core/imaging/Colormap.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/core/imaging/ConversionTestSupport.h"

using namespace voxira;
using voxira::test::makeMap;
using voxira::test::Rgb;

namespace {

// Reads index i of each channel through raw pointers, so i must be below the map size.
Rgb entry(const Colormap& map, int i)
{
    return {map.getRed()[i], map.getGreen()[i], map.getBlue()[i]};
}

} // namespace

// A default map has size 0 and null channel pointers.
TEST(Colormap, DefaultIsEmptyWithoutStorage)
{
    Colormap map;
    EXPECT_EQ(map.getSize(), 0);
    EXPECT_EQ(map.getRed(), nullptr);
    EXPECT_EQ(map.getGreen(), nullptr);
    EXPECT_EQ(map.getBlue(), nullptr);
}

// setSize with the same size keeps the buffer and its contents; other sizes replace it, and a
// negative size acts like 0, with null storage.
TEST(Colormap, SetSizeKeepsStorageOfSameSizeAndReplacesOtherwise)
{
    Colormap map(8);
    EXPECT_EQ(map.getSize(), 8);
    unsigned char* red = map.getRed();
    map.getRed()[3] = 77;
    map.setSize(8);
    // The same pointer and the kept value 77 show that no reallocation happened for an equal size.
    EXPECT_EQ(map.getRed(), red);
    EXPECT_EQ(map.getRed()[3], 77);
    map.setSize(4);
    EXPECT_EQ(map.getSize(), 4);
    map.setSize(-3);
    EXPECT_EQ(map.getSize(), 0);
    EXPECT_EQ(map.getRed(), nullptr);
    map.setSize(5);
    map.clear();
    EXPECT_EQ(map.getSize(), 0);
}

// Copies and assignment own separate buffers: changing the assigned map's blue leaves the source
// at 6.
TEST(Colormap, CopyAndAssignmentAreDeep)
{
    const Colormap source = makeMap({{1, 2, 3}, {4, 5, 6}});
    Colormap copy(source);
    EXPECT_EQ(copy, source);
    EXPECT_NE(copy.getRed(), source.getRed());

    Colormap assigned(7);
    assigned = source;
    EXPECT_EQ(assigned, source);
    assigned.getBlue()[1] = 99;
    EXPECT_EQ(source.getBlue()[1], 6);

    // Self-assignment must keep the buffer it copies from, so entry 1 keeps its changed blue 99.
    assigned = assigned;
    EXPECT_EQ(entry(assigned, 1), (Rgb{4, 5, 99}));
}

// setGreyRamp spreads 0 to 255 evenly with truncation. Size 3 gives 0, 255/2 = 127 and 255; size 4
// gives 0, 85, 170 and 255; a single entry gets 0.
TEST(Colormap, GreyRamp)
{
    struct Case {
        int size;
        std::vector<int> levels;
    };
    for (const Case& c :
         std::vector<Case>{{1, {0}}, {2, {0, 255}}, {3, {0, 127, 255}}, {4, {0, 85, 170, 255}}}) {
        Colormap map(c.size);
        map.setGreyRamp();
        for (int i = 0; i < c.size; ++i)
            EXPECT_EQ(entry(map, i), (Rgb{c.levels[i], c.levels[i], c.levels[i]}))
                << c.size << " " << i;
    }

    // With 256 entries, the ramp is i at index i, which counts as identity and grey but not red.
    Colormap ramp(256);
    ramp.setGreyRamp();
    EXPECT_TRUE(ramp.isIdentity());
    EXPECT_TRUE(ramp.isGrey());
    EXPECT_FALSE(ramp.isRed());
}

// toGrey sets all three channels to the truncated mean: (10+20+31)/3 = 20, (255+255+254)/3 = 254,
// and 2/3 = 0.
TEST(Colormap, ToGreyTakesTruncatedMean)
{
    Colormap map = makeMap({{10, 20, 31}, {255, 255, 254}, {0, 0, 2}});
    map.toGrey();
    EXPECT_EQ(entry(map, 0), (Rgb{20, 20, 20}));
    EXPECT_EQ(entry(map, 1), (Rgb{254, 254, 254}));
    EXPECT_EQ(entry(map, 2), (Rgb{0, 0, 0}));
}

// Identity means entry i is (i, i, i); grey means equal channels; red, green and blue mean the
// other two channels are 0 at every entry. An empty map satisfies all five, and an all-black map
// all but identity.
TEST(Colormap, Predicates)
{
    struct Case {
        const char* name;
        std::vector<Rgb> entries;
        bool identity, grey, red, green, blue;
    };
    const std::vector<Case> cases = {
        {"empty", {}, true, true, true, true, true},
        {"black", {{0, 0, 0}, {0, 0, 0}}, false, true, true, true, true},
        {"identity", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, true, true, false, false, false},
        {"grey", {{5, 5, 5}, {1, 1, 1}}, false, true, false, false, false},
        {"reds", {{0, 0, 0}, {9, 0, 0}}, false, false, true, false, false},
        {"greens", {{0, 200, 0}, {0, 0, 0}}, false, false, false, true, false},
        {"blues", {{0, 0, 1}}, false, false, false, false, true},
        {"mixed", {{1, 2, 0}}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Colormap map = makeMap(c.entries);
        EXPECT_EQ(map.isIdentity(), c.identity) << c.name;
        EXPECT_EQ(map.isGrey(), c.grey) << c.name;
        EXPECT_EQ(map.isRed(), c.red) << c.name;
        EXPECT_EQ(map.isGreen(), c.green) << c.name;
        EXPECT_EQ(map.isBlue(), c.blue) << c.name;
    }
}

// The 257th entry wraps to 0 and the map is not identity. After shrinking to 256 the storage is
// replaced, so it is refilled before identity holds.
TEST(Colormap, MoreThan256EntriesIsNeverIdentity)
{
    Colormap map(257);
    for (int i = 0; i < 257; ++i)
        map.getRed()[i] = map.getGreen()[i] = map.getBlue()[i] = static_cast<unsigned char>(i);
    EXPECT_FALSE(map.isIdentity());
    map.setSize(256);
    for (int i = 0; i < 256; ++i)
        map.getRed()[i] = map.getGreen()[i] = map.getBlue()[i] = static_cast<unsigned char>(i);
    EXPECT_TRUE(map.isIdentity());
}

// Equality needs the same size and the same entries; a default map equals a map of size 0.
TEST(Colormap, Equality)
{
    const Colormap a = makeMap({{0, 0, 0}, {1, 2, 3}});
    EXPECT_TRUE(a == makeMap({{0, 0, 0}, {1, 2, 3}}));
    EXPECT_TRUE(a != makeMap({{0, 0, 0}, {1, 2, 4}}));
    EXPECT_TRUE(a != makeMap({{0, 0, 0}, {1, 2, 3}, {0, 0, 0}}));
    EXPECT_TRUE(Colormap() == Colormap(0));
}

// The fixed 16-entry palette of distinctColors, compared entry by entry.
TEST(Colormap, DistinctColors)
{
    const std::vector<Rgb> expected = {
        {0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {85, 0, 255},
        {0, 170, 0},   {255, 170, 0},   {170, 255, 127}, {170, 170, 0},
        {0, 170, 255}, {255, 170, 255}, {170, 0, 255},   {170, 170, 255},
        {255, 255, 0}, {170, 85, 0},    {0, 255, 255},   {255, 0, 255},
    };
    const Colormap map = Colormap::distinctColors();
    ASSERT_EQ(map.getSize(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(entry(map, i), expected[i]) << i;
}

// cold2Hot throws SizeError with this location and message for sizes not divisible by 4;
// 0xFFFFFFFC is divisible by 4 yet is still refused with a SizeError.
TEST(Colormap, Cold2HotRefusesSizesNotMultipleOfFour)
{
    for (unsigned int n : {1u, 2u, 6u, 255u}) {
        try {
            Colormap::cold2Hot(n);
            ADD_FAILURE() << n;
        } catch (const SizeError& e) {
            EXPECT_EQ(e.getWhere(), "Colormap Colormap::cold2Hot(const unsigned int)");
            EXPECT_EQ(e.getWhat(), "Colormap dimension is not a multiple of 4");
        }
    }
    EXPECT_THROW(Colormap::cold2Hot(0xFFFFFFFCu), SizeError);
}

// Size 0 passes the multiple-of-4 check and gives an empty map.
TEST(Colormap, Cold2HotOfZeroIsEmpty)
{
    EXPECT_EQ(Colormap::cold2Hot(0).getSize(), 0);
}

// 256 entries in four quarters of 64: green rises over full blue, then blue falls, then red rises,
// then green falls, ending at pure red.
TEST(Colormap, Cold2Hot256)
{
    const Colormap map = Colormap::cold2Hot(256);
    ASSERT_EQ(map.getSize(), 256);
    const std::vector<std::pair<int, Rgb>> expected = {
        {0, {0, 0, 255}},    {63, {0, 254, 255}},  {64, {0, 255, 255}},  {127, {0, 255, 0}},
        {128, {42, 255, 0}}, {191, {254, 255, 0}}, {192, {255, 254, 0}}, {255, {255, 0, 0}},
    };
    for (const auto& [i, rgb] : expected)
        EXPECT_EQ(entry(map, i), rgb) << i;
    // Each quarter ramps one channel monotonically.
    for (int i = 1; i < 64; ++i) {
        EXPECT_LE(map.getGreen()[i - 1], map.getGreen()[i]);
        EXPECT_GE(map.getBlue()[64 + i - 1], map.getBlue()[64 + i]);
        EXPECT_LE(map.getRed()[128 + i - 1], map.getRed()[128 + i]);
        EXPECT_GE(map.getGreen()[192 + i - 1], map.getGreen()[192 + i]);
    }
}

// With four entries, the quarters collapse to one entry each: blue, green, yellow, then red.
TEST(Colormap, Cold2HotOfFourHasInfiniteScale)
{
    const Colormap map = Colormap::cold2Hot(4);
    ASSERT_EQ(map.getSize(), 4);
    EXPECT_EQ(entry(map, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(entry(map, 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(entry(map, 2), (Rgb{255, 255, 0}));
    EXPECT_EQ(entry(map, 3), (Rgb{255, 0, 0}));
}
