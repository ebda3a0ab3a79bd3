/*
 * Tests the console prompts by pointing std::cin at a string stream and capturing standard output,
 * so each prompt's printed label and the value it returns are checked together. Each call takes
 * one whitespace-separated token. A token that does not parse gives zero and is used up, so the
 * next prompt reads on from the token after it. End of input gives an empty string or zero.
 */
#include "core/foundation/Prompts.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

using namespace voxira;

namespace {

// Feeds the standard input from a text and captures the standard output.
class Prompts : public ::testing::Test {
protected:
    void feed(const std::string& text)
    {
        // Loads the whole text that the prompts will read, replacing whatever an earlier feed
        // left.
        input.str(text);
        // Clears the eof or fail state that earlier reads may have left on the string stream.
        input.clear();
        // Keeps the real buffer of std::cin so TearDown can restore it; otherwise later tests
        // would read from this fixture's stream after it is destroyed.
        saved = std::cin.rdbuf(input.rdbuf());
        // Bad or eof flags set on std::cin by an earlier test would make every read here fail at
        // once.
        std::cin.clear();
        ::testing::internal::CaptureStdout();
    }
    std::string written() { return ::testing::internal::GetCapturedStdout(); }
    void TearDown() override
    {
        // Restores std::cin before the fixture's stream is destroyed.
        std::cin.rdbuf(saved);
        std::cin.clear();
    }

    std::istringstream input;
    std::streambuf* saved = nullptr;
};

} // namespace

TEST_F(Prompts, ReadOneValueEach)
{
    feed("hello world -12 7 2.5");
    EXPECT_EQ(inputString("Name"), "hello");
    EXPECT_EQ(inputString(""), "world");
    EXPECT_EQ(inputInt("Row"), -12);
    EXPECT_EQ(inputUnsigned("Plane"), 7u);
    EXPECT_FLOAT_EQ(inputFloat("Sigma"), 2.5f);
    // Every prompt prints "<Input> label: " with no newline, and an empty label still prints the
    // colon.
    EXPECT_EQ(written(), "<Input> Name: <Input> : <Input> Row: <Input> Plane: <Input> Sigma: ");
}

TEST_F(Prompts, NotANumberGivesZeroAndTheNextPromptReadsOn)
{
    feed("abc 5 x 3 y 1.5");
    EXPECT_EQ(inputInt("i"), 0);
    EXPECT_EQ(inputInt("i"), 5);
    EXPECT_EQ(inputUnsigned("u"), 0u);
    EXPECT_EQ(inputUnsigned("u"), 3u);
    EXPECT_EQ(inputFloat("f"), 0.0f);
    EXPECT_EQ(inputFloat("f"), 1.5f);
    // The capture must still be collected so that it ends, although its text is not checked here.
    written();
}

TEST_F(Prompts, EndOfInputGivesEmptyOrZero)
{
    // Only whitespace remains, so every read reaches end of input.
    feed("  ");
    EXPECT_EQ(inputString("s"), "");
    EXPECT_EQ(inputInt("i"), 0);
    EXPECT_EQ(inputUnsigned("u"), 0u);
    EXPECT_EQ(inputFloat("f"), 0.0f);
    EXPECT_EQ(written(), "<Input> s: <Input> i: <Input> u: <Input> f: ");
}
