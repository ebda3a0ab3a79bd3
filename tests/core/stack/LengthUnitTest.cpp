#include "core/stack/LengthUnit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace voxira;

namespace {

// The two bytes that the -6 prefix must equal, as MicroSignIsUtf8 checks one byte at a time.
const std::string micro = "\xC2\xB5";

// A unit with the given exponent and nothing else set.
LengthUnit unitOf(int scale)
{
    LengthUnit u;
    u.setScale(scale);
    return u;
}

} // namespace

TEST(LengthUnit, NewUnitIsTheMetre)
{
    const LengthUnit u;
    EXPECT_EQ(u.getScale(), 0);
    EXPECT_EQ(u.getSymbol(), "m");
    EXPECT_EQ(u.getPrefixSymbol(), "");
}

TEST(LengthUnit, AnyExponentIsStoredUnchanged)
{
    // The int extremes show that setScale neither clamps nor rejects a value.
    for (int scale : {-6, 1, -2, 25, -25, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(unitOf(scale).getScale(), scale);
    }
}

TEST(LengthUnit, Symbols)
{
    struct Case {
        int scale;
        std::string prefix;
        std::string symbol;
    };
    const Case cases[] = {
        {-6, micro, micro + "m"}, {0, "", "m"},         {1, "???", "???m"},
        {5, "???", "???m"},       {-2, "???", "???m"},  {-3, "m", "mm"},
        {3, "k", "km"},           {-24, "y", "ym"},     {24, "Y", "Ym"},
        {27, "???", "???m"},      {-27, "???", "???m"}, {INT_MIN, "???", "???m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const LengthUnit u = unitOf(c.scale);
        EXPECT_EQ(u.getPrefixSymbol(), c.prefix);
        EXPECT_EQ(u.getSymbol(), c.symbol);
    }
}

TEST(LengthUnit, MicroSignIsUtf8)
{
    const std::string s = unitOf(-6).getSymbol();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xC2);
    EXPECT_EQ(static_cast<unsigned char>(s[1]), 0xB5);
    EXPECT_EQ(s[2], 'm');
}

TEST(LengthUnit, BaseUnit)
{
    EXPECT_EQ(LengthUnit::getBaseUnitName(), "meter");
    EXPECT_EQ(LengthUnit::getBaseUnitSymbol(), "m");
}

TEST(LengthUnit, TableListsAreAlignedAndAscending)
{
    const std::vector<int> scales = {-24, -21, -18, -15, -12, -9, -6, -3, 0,
                                     3,   6,   9,   12,  15,  18, 21, 24};
    const std::vector<std::string> symbols = {"ym",        "zm", "am", "fm", "pm", "nm",
                                              micro + "m", "mm", "m",  "km", "Mm", "Gm",
                                              "Tm",        "Pm", "Em", "Zm", "Ym"};
    const std::vector<std::string> names = {
        "yoptometer", "zeptometer", "attometer", "femtometer", "picometer", "nanometer",
        "micrometer", "millimeter", "meter",     "kilometer",  "megameter", "gigameter",
        "terameter",  "petameter",  "exameter",  "zettameter", "yottameter"};
    EXPECT_EQ(LengthUnit::getScales(), scales);
    EXPECT_EQ(LengthUnit::getSymbols(), symbols);
    EXPECT_EQ(LengthUnit::getNames(), names);

    // Each listed symbol is the symbol of a unit with the listed exponent.
    for (std::size_t i = 0; i < scales.size(); ++i)
        EXPECT_EQ(unitOf(scales[i]).getSymbol(), symbols[i]) << scales[i];
}

TEST(LengthUnit, TableHasNoCentiDeciDecaHecto)
{
    for (int scale : {-2, -1, 1, 2})
        EXPECT_EQ(unitOf(scale).getPrefixSymbol(), "???") << scale;
}

TEST(LengthUnit, Inequality)
{
    struct Case {
        int a, b;
        bool differ;
    };
    // Each pair is compared in both orders, so the operator must give the same answer either way;
    // INT_MIN against INT_MAX checks that the extremes still differ.
    const Case cases[] = {
        {0, 0, false}, {-6, -6, false}, {-6, 0, true}, {5, 5, false}, {INT_MIN, INT_MAX, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(unitOf(c.a) != unitOf(c.b), c.differ);
        EXPECT_EQ(unitOf(c.b) != unitOf(c.a), c.differ);
    }
}
