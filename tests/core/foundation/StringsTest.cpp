/*
 * Checks splitString and toString against tables of cases. splitString treats each character of
 * the delimiter string as a separator, drops empty tokens and reads only up to the first NUL.
 * toString pads on the left with the fill character up to the width, puts the fill before a minus
 * sign, and leaves the text as it is when it is already wider or the width is zero or negative.
 */
#include "core/foundation/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace voxira;

TEST(Strings, SplitString)
{
    using Tokens = std::vector<std::string>;
    const struct {
        std::string text;
        std::string delimiters;
        Tokens tokens;
    } cases[] = {
        {"a,,b", ",", {"a", "b"}},
        {"a, b", ", ", {"a", "b"}},
        {",a,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {",,, ", ", ", {}},
        {"abc", ",", {"abc"}},
        {"abc", "", {"abc"}},
        {"1.5;2 ,3", " ,;", {"1.5", "2", "3"}},
        {std::string("a,b\0,c", 6), ",", {"a", "b"}}, // read up to the first NUL
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitString(c.text, c.delimiters), c.tokens)
            << "\"" << c.text << "\" by \"" << c.delimiters << "\"";
}

TEST(Strings, ToString)
{
    EXPECT_EQ(toString(0), "0");
    EXPECT_EQ(toString(-42), "-42");
    EXPECT_EQ(toString(2147483647), "2147483647");
    // Written as -2147483647 - 1 because 2147483648 does not fit in an int before it is negated.
    EXPECT_EQ(toString(-2147483647 - 1), "-2147483648");
}

TEST(Strings, ToStringWithWidthAndFill)
{
    const struct {
        int value, width;
        char fill;
        const char* text;
    } cases[] = {
        {7, 3, '0', "007"},  {-7, 4, '0', "00-7"}, {1234, 2, '0', "1234"},
        {5, 4, ' ', "   5"}, {12, 0, '*', "12"},   {-3, -1, '0', "-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toString(c.value, c.width, c.fill), c.text)
            << c.value << " in " << c.width << " with '" << c.fill << "'";
}
