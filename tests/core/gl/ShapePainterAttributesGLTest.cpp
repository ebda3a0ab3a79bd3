/*
 * Tests the attribute set a shape painter carries: eleven optional attributes, each with has, get
 * and set, plus clear, merge, intersection, equality, copying and printing to stdout. The helpers
 * build colour vectors, read which of the eleven attributes are present as a bool list in a fixed
 * order, and make a set with all of them present. Most tests start from a default or fully
 * populated set, change it, and compare presence lists or values. Print output is captured from
 * stdout, and the varying addresses are cut off before lines are compared.
 */
#include "core/gl/ShapePainterAttributesGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using testing::expectError;
using Attributes = ShapePainterAttributesGL;

// Copies the list into a Vector<int> of the same length, in order, so an empty list gives an empty
// vector.
Vector<int> attributesColor(std::initializer_list<int> c)
{
    Vector<int> v(int(c.size()));
    int i = 0;
    for (int x : c)
        v[i++] = x;
    return v;
}

// Presence of the eleven attributes in declared order.
std::vector<bool> attributesPresence(const Attributes& a)
{
    // The order fixes what each index in the expected lists means: 0 is colour, 3 transparency, 5
    // smoothing, 8 visibility, 9 and 10 the cap flags.
    return {a.hasColor(),      a.hasDisplayMode(),  a.hasLineWidth(),  a.hasTransparency(),
            a.hasShininess(),  a.hasSmoothing(),    a.hasSymbolSize(), a.hasSymbolType(),
            a.hasVisibility(), a.hasBeginCapFlag(), a.hasEndCapFlag()};
}

// Every attribute present.
Attributes attributesFull()
{
    // A default set already holds seven attributes, as the defaults test shows, so these four
    // setters make all eleven present: colour (1, 2, 3), smoothing 2, begin cap true and end cap
    // false.
    Attributes a;
    a.setColor(attributesColor({1, 2, 3}));
    a.setSmoothing(2);
    a.setBeginCapFlag(true);
    a.setEndCapFlag(false);
    return a;
}

TEST(ShapePainterAttributesGL, DefaultsHoldSevenAttributes)
{
    const Attributes a;
    // Only indices 0, 5, 9 and 10 are absent by default: colour, smoothing and both cap flags.
    EXPECT_EQ(attributesPresence(a), (std::vector<bool>{false, true, true, true, true, false, true,
                                                        true, true, false, false}));
    EXPECT_EQ(a.getDisplayMode(), 0);
    EXPECT_EQ(a.getLineWidth(), 1.0f);
    EXPECT_EQ(a.getTransparency(), 255.0f);
    EXPECT_EQ(a.getShininess(), 32.0f);
    EXPECT_EQ(a.getSymbolSize(), 10.0f);
    EXPECT_EQ(a.getSymbolType(), 1);
    EXPECT_TRUE(a.getVisibility());
    // getColor hands out a pointer, which is null while no colour is stored.
    EXPECT_EQ(a.getColor(), nullptr);
}

// The setters do no range checks: 300 for transparency, symbol type 9 and a negative width are all
// read back exactly as given.
TEST(ShapePainterAttributesGL, ValuesAreNotValidated)
{
    Attributes a;
    a.setTransparency(300.0f);
    a.setSymbolType(9);
    a.setLineWidth(-2.0f);
    EXPECT_EQ(a.getTransparency(), 300.0f);
    EXPECT_EQ(a.getSymbolType(), 9);
    EXPECT_EQ(a.getLineWidth(), -2.0f);
}

TEST(ShapePainterAttributesGL, ClearRemovesEverything)
{
    Attributes a = attributesFull();
    // clear also removes the seven attributes that the defaults hold.
    a.clear();
    EXPECT_EQ(attributesPresence(a), std::vector<bool>(11, false));
    // Clearing drops the colour vector itself, not just its presence bit.
    EXPECT_EQ(a.getColor(), nullptr);
}

TEST(ShapePainterAttributesGL, AbsentFlagsThrowProgramError)
{
    Attributes a;
    // Without clear, visibility would still be present from the defaults and its getter would not
    // throw.
    a.clear();
    const struct {
        std::function<void()> get;
        const char* where;
        const char* what;
    } cases[] = {
        {[&] { a.getVisibility(); }, "bool ShapePainterAttributesGL::getVisibility() const",
         "Visibility: undefined attribute"},
        {[&] { a.getBeginCapFlag(); }, "bool ShapePainterAttributesGL::getBeginCapFlag() const",
         "Begin cap flag: undefined attribute"},
        {[&] { a.getEndCapFlag(); }, "bool ShapePainterAttributesGL::getEndCapFlag() const",
         "End cap flag: undefined attribute"},
    };
    // Each expected error names the full getter signature and the attribute's label.
    for (const auto& c : cases)
        expectError<ProgramError>(c.get, c.where, c.what);
    // A getter that throws leaves the set unchanged, so nothing becomes present.
    EXPECT_EQ(attributesPresence(a), std::vector<bool>(11, false));
}

// merge copies only the attributes present in the source. Worked case: the target holds all
// eleven, the source only width 3 and end cap true, so the target keeps colour (1, 2, 3), begin
// cap true and smoothing 2, and takes the width and end cap.
TEST(ShapePainterAttributesGL, MergeOverlaysPresentAttributesOnly)
{
    Attributes target = attributesFull();
    Attributes source;
    source.clear();
    source.setLineWidth(3.0f);
    source.setEndCapFlag(true);
    target.merge(source);
    ASSERT_NE(target.getColor(), nullptr);
    EXPECT_EQ(*target.getColor(), attributesColor({1, 2, 3}));
    EXPECT_EQ(target.getLineWidth(), 3.0f);
    EXPECT_TRUE(target.getEndCapFlag());
    EXPECT_TRUE(target.getBeginCapFlag());
    EXPECT_EQ(target.getSmoothing(), 2);

    // Merging a set without a colour keeps the target's; assigning it removes it.
    Attributes noColor;
    // A default set has no colour and no smoothing, so merging it leaves both in the target.
    target.merge(noColor);
    EXPECT_TRUE(target.hasColor());
    // Assignment replaces presence wholesale, so the target ends with exactly the default seven.
    target = noColor;
    EXPECT_FALSE(target.hasColor());
    EXPECT_FALSE(target.hasSmoothing());
    EXPECT_EQ(attributesPresence(target), attributesPresence(noColor));
}

TEST(ShapePainterAttributesGL, CopiesOwnTheirColour)
{
    Attributes a = attributesFull();
    Attributes copy(a);
    Attributes assigned;
    assigned = a;
    (*a.getColor())[0] = 99;
    // The copy and the assigned set still read 1, so each holds its own vector rather than sharing
    // a's.
    EXPECT_EQ((*copy.getColor())[0], 1);
    EXPECT_EQ((*assigned.getColor())[0], 1);
    EXPECT_NE(copy.getColor(), a.getColor());
    EXPECT_EQ(attributesPresence(copy), attributesPresence(a));

    // Self-assignment must not release the colour before copying it, or all eleven presence bits
    // and the colour would not survive.
    assigned = assigned; // self-assignment keeps everything
    EXPECT_EQ(attributesPresence(assigned), std::vector<bool>(11, true));
    EXPECT_EQ((*assigned.getColor())[0], 1);
}

TEST(ShapePainterAttributesGL, IntersectionKeepsEqualSharedAttributes)
{
    const Attributes defaults;
    // Two default sets agree on all seven of their attributes, so the intersection keeps exactly
    // those seven.
    const Attributes both = defaults.intersection(Attributes());
    EXPECT_EQ(attributesPresence(both), attributesPresence(defaults));
    // Two defaults are still unequal: == is false when attributes are absent, even when they are
    // absent on both sides.
    EXPECT_FALSE(defaults == Attributes()); // colour, smoothing and the flags are absent
    EXPECT_TRUE(defaults != Attributes());

    Attributes a = attributesFull(), b = attributesFull();
    EXPECT_TRUE(a == b);
    b.setLineWidth(2.0f);
    b.setColor(attributesColor({1, 2, 3, 255}));
    // Width 1 against 2 is dropped, colour of length 3 against length 4 is dropped, and smoothing
    // 2 on both sides is kept.
    const Attributes s = a.intersection(b);
    EXPECT_FALSE(s.hasLineWidth());
    EXPECT_FALSE(s.hasColor()); // (1, 2, 3) and (1, 2, 3, 255) differ
    EXPECT_TRUE(s.hasSmoothing());
    EXPECT_FALSE(a == b);

    // Empty colours are equal.
    a.setColor(Vector<int>());
    // Two empty colour vectors compare equal, so the colour survives the intersection.
    b.setColor(Vector<int>());
    EXPECT_TRUE(a.intersection(b).hasColor());
}

// Each case starts two full sets, changes one attribute of b and expects equality only in the
// "same" case.
TEST(ShapePainterAttributesGL, EqualityNeedsEveryAttribute)
{
    const struct {
        const char* name;
        std::function<void(Attributes&)> change;
        bool equal;
    } cases[] = {
        {"same", [](Attributes&) {}, true},
        {"colour",
         [](Attributes& a) {
             a.setColor(attributesColor({1, 2, 4}));
         },
         false},
        {"display mode", [](Attributes& a) { a.setDisplayMode(3); }, false},
        {"transparency", [](Attributes& a) { a.setTransparency(254.9f); }, false},
        {"shininess", [](Attributes& a) { a.setShininess(1.0f); }, false},
        {"smoothing", [](Attributes& a) { a.setSmoothing(1); }, false},
        {"symbol size", [](Attributes& a) { a.setSymbolSize(1.0f); }, false},
        {"symbol type", [](Attributes& a) { a.setSymbolType(2); }, false},
        {"visibility", [](Attributes& a) { a.setVisibility(false); }, false},
        {"begin cap", [](Attributes& a) { a.setBeginCapFlag(false); }, false},
        {"end cap", [](Attributes& a) { a.setEndCapFlag(true); }, false},
        {"both cleared", [](Attributes& a) { a.clear(); }, false},
    };
    for (const auto& c : cases) {
        Attributes a = attributesFull(), b = attributesFull();
        c.change(b);
        // Only this case clears a as well, so both sides have nothing present and are still
        // unequal.
        if (std::string(c.name) == "both cleared") a.clear();
        EXPECT_EQ(a == b, c.equal) << c.name;
        // != is checked as the exact negation of == in every case.
        EXPECT_EQ(a != b, !c.equal) << c.name;
    }
}

// The print lines without the addresses, which vary from run to run.
std::vector<std::string> attributesPrinted(const Attributes& a, const std::string& title,
                                           std::vector<std::string>* addresses = nullptr)
{
    ::testing::internal::CaptureStdout();
    // Each line is cut just after " at ", so "Display mode = 0 at " plus an address becomes
    // "Display mode = 0 at ", and the cut-off address goes to addresses when a list is given.
    a.print(title);
    std::istringstream out(::testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) {
        const auto at = line.find(" at ");
        if (at != std::string::npos) {
            if (addresses) addresses->push_back(line.substr(at + 4));
            line = line.substr(0, at + 4);
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(ShapePainterAttributesGL, PrintShowsValuesAndAddresses)
{
    std::vector<std::string> addresses;
    // The title line comes first; the colour line carries no address; smoothing, visibility and
    // the cap flags are not printed at all.
    EXPECT_EQ(attributesPrinted(Attributes(), "Set", &addresses),
              (std::vector<std::string>{"Set", "Color        = (none)", "Display mode = 0 at ",
                                        "LineWidth    = 1 at ", "Transparency = 255 at ",
                                        "Shininess    = 32 at ", "Symbol size  = 10 at ",
                                        "Symbol type  = 1 at "}));
    // Present attributes print a real address, never "0".
    for (const std::string& address : addresses)
        EXPECT_NE(address, "0");

    Attributes cleared;
    cleared.clear();
    addresses.clear();
    // With an empty title no title line is written, and absent scalars print "(none)".
    EXPECT_EQ(attributesPrinted(cleared, "", &addresses),
              (std::vector<std::string>{"Color        = (none)", "Display mode = (none) at ",
                                        "LineWidth    = (none) at ", "Transparency = (none) at ",
                                        "Shininess    = (none) at ", "Symbol size  = (none) at ",
                                        "Symbol type  = (none) at "}));
    // The expected null address is produced by streaming a null const void*, so the test matches
    // however the platform prints null.
    std::ostringstream null;
    null << static_cast<const void*>(nullptr);
    for (const std::string& address : addresses)
        EXPECT_EQ(address, null.str());

    Attributes fractional;
    fractional.setTransparency(128.7f);
    const auto lines = attributesPrinted(fractional, "");
    // Index 3 is the transparency line, since the empty title adds no line; 128.7 prints as 128.7,
    // neither rounded nor truncated.
    EXPECT_EQ(lines[3], "Transparency = 128.7 at ");
}

TEST(ShapePainterAttributesGL, PrintWritesTheColourVector)
{
    Attributes a;
    a.setColor(attributesColor({7, 8, 9}));
    ::testing::internal::CaptureStdout();
    a.print("");
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The vector writes its own line of values in the print settings' layout.
    const std::string first = out.substr(0, out.find('\n'));
    // The first line must start with the colour label; the vector's own layout is not checked.
    EXPECT_EQ(first.rfind("Color        = ", 0), 0u) << first;
    const auto seven = first.find("7"), eight = first.find("8"), nine = first.find("9");
    // Only the order of 7, 8 and 9 is checked, whatever separators the vector writes.
    EXPECT_TRUE(seven != std::string::npos && seven < eight && eight < nine) << first;
    // The display mode line begins right after the first newline, so the colour takes exactly one
    // line.
    EXPECT_EQ(out.find("Display mode = 0 at "), first.size() + 1);
}

} // namespace
} // namespace voxira
