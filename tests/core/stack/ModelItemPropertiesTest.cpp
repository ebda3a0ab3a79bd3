/*
 * Tests ModelItemProperties, a record of six optional display values: colour, thickness, point
 * size, vertex symbol, filled-in flag and rendering-visible flag. Each value can be defined or
 * left undefined. The tests cover the defaults from defineAll, getters that throw ProgramError on
 * undefined values, and copying that keeps exactly the defined set. They also cover assignDefined,
 * merge, difference and intersection, equality including NaN thickness, and the mapping between
 * vertex symbol codes and names. The helper defined reads the six defined flags as a string, and
 * full builds a record with all six set.
 */
#include "core/stack/ModelItemProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using voxira::testing::elements;
using voxira::testing::make;
using voxira::testing::throwsWith;

namespace {

// Equality compares thickness with float comparison, so a NaN thickness never equals itself, which
// several tests rely on.
const float notANumber = std::numeric_limits<float>::quiet_NaN();

// Which of the six values are defined, in field order, as "101010".
std::string defined(const ModelItemProperties& p)
{
    // The order matches the "101010" layout: colour, thickness, point size, symbol, filled-in,
    // visible.
    std::string s;
    for (bool b : {p.hasColor(), p.hasThickness(), p.hasPointSize(), p.hasVertexSymbol(),
                   p.hasFilledIn(), p.hasRenderingVisible()})
        s += b ? '1' : '0';
    return s;
}

ModelItemProperties full()
{
    // Every value differs from the defineAll defaults (colour 255, 0, 0, sizes 1, Sphere, both
    // flags true), so a test can tell which record a merged value came from.
    ModelItemProperties p;
    p.setColor(make<int>({1, 2, 3}));
    p.setThickness(2.0f);
    p.setPointSize(4.0f);
    p.setVertexSymbol(VertexSymbol::Cube);
    p.setFilledIn(false);
    p.setRenderingVisible(false);
    return p;
}

} // namespace

TEST(ModelItemProperties, NewRecordDefinesNothing)
{
    const ModelItemProperties a;
    EXPECT_EQ(defined(a), "000000");
    EXPECT_TRUE(a == ModelItemProperties());
}

TEST(ModelItemProperties, DefineAllGivesTheItemDefaults)
{
    ModelItemProperties p;
    p.defineAll();
    EXPECT_EQ(defined(p), "111111");
    // The default colour has three components.
    EXPECT_EQ(elements(p.getColor()), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(p.getThickness(), 1.0f);
    EXPECT_EQ(p.getPointSize(), 1.0f);
    EXPECT_EQ(p.getVertexSymbol(), VertexSymbol::Sphere);
    EXPECT_TRUE(p.getFilledIn());
    EXPECT_TRUE(p.getRenderingVisible());
}

// setColor replaces the whole colour, so a four-component colour can shrink to three.
TEST(ModelItemProperties, ColorTakesTheArgumentsComponentCount)
{
    ModelItemProperties p;
    p.setColor(make<int>({1, 2, 3, 4}));
    EXPECT_EQ(elements(p.getColor()), (std::vector<int>{1, 2, 3, 4}));
    p.setColor(make<int>({5, 6, 7}));
    EXPECT_EQ(elements(p.getColor()), (std::vector<int>{5, 6, 7}));
}

TEST(ModelItemProperties, UndefinedGettersThrow)
{
    const ModelItemProperties p;
    // throwsWith checks the exception type, the function signature it names and its message.
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)p.getColor(); },
                                         "const Vector<int>& ModelItemProperties::getColor() const",
                                         "Color: undefined attribute"));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)p.getThickness(); },
                                         "float ModelItemProperties::getThickness() const",
                                         "Thickness: undefined attribute"));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)p.getPointSize(); },
                                         "float ModelItemProperties::getPointSize() const",
                                         "Point size: undefined attribute"));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)p.getVertexSymbol(); },
                                         "int ModelItemProperties::getVertexSymbol() const",
                                         "Vertex symbol: undefined attribute"));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)p.getFilledIn(); },
                                         "bool ModelItemProperties::getFilledIn() const",
                                         "Filled in flag: undefined attribute"));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)p.getRenderingVisible(); },
                                         "bool ModelItemProperties::getRenderingVisible() const",
                                         "Rendering visible flag: undefined attribute"));
}

TEST(ModelItemProperties, CopyAssignmentAndClearKeepExactlyTheDefinedValues)
{
    // b starts fully defined; assigning a leaves b defined only where a is, thickness and
    // filled-in, so "010010".
    ModelItemProperties a;
    a.setThickness(3.0f);
    a.setFilledIn(true);
    ModelItemProperties b = full();
    b = a;
    EXPECT_EQ(defined(b), "010010");
    EXPECT_TRUE(b == a);
    const ModelItemProperties c(a);
    EXPECT_TRUE(c == a);

    // Self-assignment through a reference must keep the values rather than clear them.
    ModelItemProperties& same = b;
    b = same;
    EXPECT_EQ(defined(b), "010010");
    EXPECT_EQ(b.getThickness(), 3.0f);

    b.clear();
    EXPECT_EQ(defined(b), "000000");
}

// Only the values defined in the argument overwrite; point size goes from 4 to 9 and thickness
// stays at 2.
TEST(ModelItemProperties, AssignDefinedKeepsWhatTheOtherLeavesOpen)
{
    ModelItemProperties p = full();
    ModelItemProperties edit;
    edit.setPointSize(9.0f);
    p.assignDefined(edit);
    EXPECT_EQ(defined(p), "111111");
    EXPECT_EQ(p.getPointSize(), 9.0f);
    EXPECT_EQ(p.getThickness(), 2.0f);
}

// merge returns a new record in which its own defined values win and the undefined ones are taken
// from the argument. Neither input is changed.
TEST(ModelItemProperties, MergeFillsUndefinedValuesFromTheDefaults)
{
    ModelItemProperties defaults;
    defaults.defineAll();
    const ModelItemProperties fromEmpty = ModelItemProperties().merge(defaults);
    EXPECT_TRUE(fromEmpty == defaults);

    EXPECT_TRUE(full().merge(defaults) == full());

    ModelItemProperties own;
    own.setThickness(5.0f);
    const ModelItemProperties look = own.merge(defaults);
    EXPECT_EQ(defined(look), "111111");
    EXPECT_EQ(look.getThickness(), 5.0f);
    EXPECT_EQ(look.getPointSize(), 1.0f);

    ModelItemProperties partialDefaults;
    partialDefaults.setVertexSymbol(VertexSymbol::Dot);
    // own has only thickness and the defaults have only a symbol, so the merge defines just those
    // two.
    EXPECT_EQ(defined(own.merge(partialDefaults)), "010100");
    EXPECT_EQ(defined(own), "010000"); // the arguments are left alone
}

// A value of a is kept when b leaves it undefined or holds a different value. Here colour and
// point size differ, so d holds a's colour 1, 2, 3 and point size 4. A NaN thickness differs even
// from itself, so it survives difference(n, n).
TEST(ModelItemProperties, DifferenceKeepsValuesThatBLacksOrHoldsOtherwise)
{
    const ModelItemProperties a = full();
    EXPECT_EQ(defined(ModelItemProperties::difference(a, a)), "000000");
    EXPECT_TRUE(ModelItemProperties::difference(a, ModelItemProperties()) == a);

    ModelItemProperties b = full();
    b.setPointSize(5.0f);
    b.setColor(make<int>({1, 2, 4}));
    const ModelItemProperties d = ModelItemProperties::difference(a, b);
    EXPECT_EQ(defined(d), "101000");
    EXPECT_EQ(elements(d.getColor()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(d.getPointSize(), 4.0f);

    ModelItemProperties n;
    n.setThickness(notANumber);
    EXPECT_EQ(defined(ModelItemProperties::difference(n, n)), "010000");
}

// A value is kept only when both records define it and the values compare equal. The colours
// differ and NaN never equals NaN, so colour and thickness drop out, giving "001111". A value
// defined in only one record is dropped.
TEST(ModelItemProperties, IntersectionKeepsEqualValuesOfBoth)
{
    ModelItemProperties a = full();
    ModelItemProperties b = full();
    b.setColor(make<int>({9, 9, 9}));
    a.setThickness(notANumber);
    b.setThickness(notANumber);
    const ModelItemProperties i = ModelItemProperties::intersection(a, b);
    EXPECT_EQ(defined(i), "001111");

    ModelItemProperties onlyA;
    onlyA.setThickness(1.0f);
    EXPECT_EQ(defined(ModelItemProperties::intersection(onlyA, ModelItemProperties())), "000000");
}

TEST(ModelItemProperties, Equality)
{
    struct Case {
        const char* name;
        void (*change)(ModelItemProperties&);
        bool equal;
    };
    // Each case changes one value of a fully defined record and compares it with a fresh full
    // record. Colour compares length as well as components. Clearing makes the defined flags
    // differ, which alone makes the records unequal.
    const Case cases[] = {
        {"unchanged", [](ModelItemProperties&) {}, true},
        {"colour component",
         [](ModelItemProperties& p) {
             p.setColor(make<int>({1, 2, 4}));
         },
         false},
        {"colour length",
         [](ModelItemProperties& p) {
             // Same leading components, but a fourth one makes the colours unequal.
             p.setColor(make<int>({1, 2, 3, 0}));
         },
         false},
        {"thickness", [](ModelItemProperties& p) { p.setThickness(2.5f); }, false},
        {"symbol", [](ModelItemProperties& p) { p.setVertexSymbol(1); }, false},
        {"filled in", [](ModelItemProperties& p) { p.setFilledIn(true); }, false},
        {"visible", [](ModelItemProperties& p) { p.setRenderingVisible(true); }, false},
        {"undefined", [](ModelItemProperties& p) { p.clear(); }, false},
        {"NaN thickness", [](ModelItemProperties& p) { p.setThickness(notANumber); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelItemProperties b = full();
        c.change(b);
        EXPECT_EQ(full() == b, c.equal);
        EXPECT_EQ(full() != b, !c.equal);
    }

    ModelItemProperties n;
    n.setThickness(notANumber);
    const ModelItemProperties copy(n);
    // Copying keeps the NaN, so the copy is unequal to its source.
    EXPECT_FALSE(n == copy);

    ModelItemProperties empty1;
    ModelItemProperties empty2;
    // Two defined but empty colours compare equal.
    empty1.setColor(Vector<int>());
    empty2.setColor(Vector<int>());
    EXPECT_TRUE(empty1 == empty2);
}

TEST(ModelItemProperties, VertexSymbolNames)
{
    // Codes 0 to 4 map to these names in this order.
    const char* names[] = {"Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"};
    for (int code = 0; code < 5; ++code) {
        EXPECT_EQ(ModelItemProperties::vertexSymbolName(code), names[code]);
        EXPECT_EQ(ModelItemProperties::vertexSymbolFromName(names[code]), code);
    }
    // Any code outside 0 to 4 is named "Unknown".
    for (int code : {5, -1, 100})
        EXPECT_EQ(ModelItemProperties::vertexSymbolName(code), "Unknown");
    // Lookup is exact: case, trailing spaces and the word "Unknown" itself are not recognised, and
    // all return 5.
    for (const char* name : {"sphere", "Unknown", "", "Sphere "})
        EXPECT_EQ(ModelItemProperties::vertexSymbolFromName(name), 5) << name;
}
