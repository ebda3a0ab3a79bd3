/*
 * Checks the trace output case by case by capturing standard output around each case's calls.
 * traceEnter prints the name with a count of how many times that name has been entered, then
 * indents the lines that follow by one "|   " step. traceLeave goes back one step before printing,
 * so each LEAVE lines up with its ENTER. The counts are kept per name and never reset, so every
 * case uses names that no other case uses.
 */
#include "core/foundation/Trace.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

using namespace voxira;

namespace {

std::string outputOf(const std::function<void()>& run)
{
    ::testing::internal::CaptureStdout();
    // Whatever the case prints between the start and end of capture is returned as one string.
    run();
    return ::testing::internal::GetCapturedStdout();
}

} // namespace

// Call counts are process-wide: each case traces names of its own.
TEST(Trace, Output)
{
    const struct {
        const char* name;
        std::function<void()> run;
        const char* output;
    } cases[] = {
        {"repeated entries count up and indent",
         [] {
             traceEnter("rec");
             traceEnter("rec");
             // The third nested entry is count 3 and sits behind two "|   " steps.
             traceEnter("rec");
             traceLeave("rec");
             traceLeave("rec");
             traceLeave("rec");
         },
         "ENTER> rec [1]\n"
         "|   ENTER> rec [2]\n"
         "|   |   ENTER> rec [3]\n"
         "|   |   LEAVE> rec\n"
         "|   LEAVE> rec\n"
         "LEAVE> rec\n"},
        {"counts are kept per name and survive leaving",
         [] {
             traceEnter("outer");
             traceEnter("inner");
             traceLeave("inner");
             // The second entry of inner is count 2 even though the first one has already left.
             traceEnter("inner");
             traceLeave("inner");
             traceLeave("outer");
             // outer gets count 2, so leaving does not reset the count.
             traceEnter("outer");
             traceLeave("outer");
         },
         "ENTER> outer [1]\n"
         "|   ENTER> inner [1]\n"
         "|   LEAVE> inner\n"
         "|   ENTER> inner [2]\n"
         "|   LEAVE> inner\n"
         "LEAVE> outer\n"
         "ENTER> outer [2]\n"
         "LEAVE> outer\n"},
        {"print, eval and indentation inside one level",
         [] {
             traceEnter("f");
             tracePrint("hello");
             traceEval("x") << 3 << std::endl;
             // traceIndent writes only the current prefix, so the raw text after it lines up with
             // the trace lines.
             traceIndent();
             std::cout << "raw" << std::endl;
             traceLeave("f");
         },
         "ENTER> f [1]\n"
         "|   PRINT> hello\n"
         "|   EVAL> x = 3\n"
         "|   raw\n"
         "LEAVE> f\n"},
        {"eval at depth 0", [] { traceEval("y") << 2.5 << std::endl; }, "EVAL> y = 2.5\n"},
        {"the obsolete-call warning indents its first line only",
         [] {
             traceEnter("g");
             // Only the first line of the warning gets the prefix; the second starts with "***" at
             // the margin.
             warnObsoleteCall("void A::old()", "void A::replacement()");
             traceLeave("g");
         },
         "ENTER> g [1]\n"
         "|   *** WARNING: Obsolete call to void A::old()\n"
         "***   Replace by call to: void A::replacement()\n"
         "LEAVE> g\n"},
        {"leaving at depth 0 stays at depth 0",
         [] {
             // A LEAVE without an ENTER prints at depth 0 and does not take the depth below zero,
             // so the next ENTER is still unindented.
             traceLeave("unbalanced");
             traceEnter("h");
             traceLeave("h");
         },
         "LEAVE> unbalanced\n"
         "ENTER> h [1]\n"
         "LEAVE> h\n"},
        {"indentation alone at depth 0 writes nothing", [] { traceIndent(); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputOf(c.run), c.output) << c.name;
}
