/*
 * Tests the ModelProperties record of nine model values, each of which is either defined or
 * undefined. Reading an undefined value throws ProgramError, and assignment, copying,
 * assignDefined and intersection carry definedness along with the values. The local defined()
 * helper turns the nine has-flags into a string of digits, so each test checks the whole defined
 * set in one comparison. The last test covers the conversions between codes and names for
 * primitives and rendering modes, including what comes back for unknown codes and names.
 */
#include "core/stack/ModelProperties.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using voxira::test::expectNewModelValues;
using voxira::testing::throwsWith;

namespace {

// Which of the nine values are defined, in declaration order, as "111111100".
std::string defined(const ModelProperties& p)
{
    // Each flag appends one character in the order of the initializer list. For example, a record
    // with only transparency defined gives "001000000", because transparency is the third entry.
    std::string s;
    for (bool b : {p.hasPrimitive(), p.hasRenderingMode(), p.hasTransparency(), p.hasBrilliancy(),
                   p.hasQuadMeshWidth(), p.hasQuadMeshHeight(), p.hasEcoRendering(),
                   p.hasBeginCapFlag(), p.hasEndCapFlag()})
        s += b ? '1' : '0';
    return s;
}

} // namespace

TEST(ModelProperties, NewRecordDefinesNothing)
{
    // A default-constructed record has none of the nine values defined.
    EXPECT_EQ(defined(ModelProperties()), "000000000");
}

TEST(ModelProperties, DefineAll)
{
    ModelProperties p;
    // defineAll marks all nine values defined, and the assertions below expect both cap flags to
    // come out false.
    p.defineAll();
    EXPECT_EQ(defined(p), "111111111");
    expectNewModelValues(p);
    EXPECT_FALSE(p.getBeginCapFlag());
    EXPECT_FALSE(p.getEndCapFlag());
}

TEST(ModelProperties, UndefinedGettersThrow)
{
    // Every getter called on this empty record must throw. The expected where-string is the
    // getter's full signature and the message is "<label>: undefined attribute".
    const ModelProperties p;
    struct Case {
        const char* where;
        const char* what;
        // A plain function pointer works here because none of the case lambdas capture anything,
        // so each converts to one.
        void (*get)(const ModelProperties&);
    };
    const Case cases[] = {
        {"bool ModelProperties::getBeginCapFlag() const", "Begin cap flag: undefined attribute",
         [](const ModelProperties& q) { (void)q.getBeginCapFlag(); }},
        {"bool ModelProperties::getEndCapFlag() const", "End cap flag: undefined attribute",
         [](const ModelProperties& q) { (void)q.getEndCapFlag(); }},
        {"int ModelProperties::getPrimitive() const", "Primitive: undefined attribute",
         [](const ModelProperties& q) { (void)q.getPrimitive(); }},
        {"int ModelProperties::getRenderingMode() const", "Rendering mode: undefined attribute",
         [](const ModelProperties& q) { (void)q.getRenderingMode(); }},
        {"float ModelProperties::getTransparency() const", "Transparency: undefined attribute",
         [](const ModelProperties& q) { (void)q.getTransparency(); }},
        {"float ModelProperties::getBrilliancy() const", "Brilliancy: undefined attribute",
         [](const ModelProperties& q) { (void)q.getBrilliancy(); }},
        {"int ModelProperties::getQuadMeshWidth() const", "Quad mesh width: undefined attribute",
         [](const ModelProperties& q) { (void)q.getQuadMeshWidth(); }},
        {"int ModelProperties::getQuadMeshHeight() const", "Quad mesh height: undefined attribute",
         [](const ModelProperties& q) { (void)q.getQuadMeshHeight(); }},
        {"bool ModelProperties::getEcoRendering() const", "Eco rendering flag: undefined attribute",
         [](const ModelProperties& q) { (void)q.getEcoRendering(); }},
    };
    // throwsWith must match both the location and the message, and each getter is checked
    // separately so that every failing case is reported.
    for (const Case& c : cases)
        EXPECT_TRUE(throwsWith<ProgramError>([&] { c.get(p); }, c.where, c.what));
}

TEST(ModelProperties, AssignmentCopiesExactlyTheDefinedValues)
{
    ModelProperties a;
    a.defineAll();
    ModelProperties b;
    b.setTransparency(7.0f);
    // Assignment replaces the whole defined set rather than merging it. Here a had all nine values
    // defined and keeps only b's transparency.
    a = b;
    EXPECT_EQ(defined(a), "001000000");
    EXPECT_EQ(a.getTransparency(), 7.0f);
    // Copy construction carries the same single defined value.
    const ModelProperties copy(b);
    EXPECT_EQ(defined(copy), "001000000");

    ModelProperties& same = a;
    // Self-assignment through a reference must leave the value intact.
    a = same;
    EXPECT_EQ(a.getTransparency(), 7.0f);
    // clear() undefines every value.
    a.clear();
    EXPECT_EQ(defined(a), "000000000");
}

TEST(ModelProperties, AssignDefinedKeepsWhatTheEditLeavesOpen)
{
    ModelProperties model;
    model.defineAll();
    ModelProperties edit;
    edit.setRenderingMode(RenderingMode::Wireframe);
    edit.setEndCapFlag(true);
    // assignDefined copies only the values that edit defines, here the rendering mode and the end
    // cap. Every other value keeps the model's own, so the model stays fully defined and its
    // primitive is still the Polygon set by defineAll.
    model.assignDefined(edit);
    EXPECT_EQ(defined(model), "111111111");
    EXPECT_EQ(model.getRenderingMode(), RenderingMode::Wireframe);
    EXPECT_TRUE(model.getEndCapFlag());
    EXPECT_EQ(model.getPrimitive(), Primitive::Polygon);
}

TEST(ModelProperties, IntersectionKeepsSharedValues)
{
    // A model's properties (caps undefined) and a copy with both caps set to false.
    ModelProperties model;
    // These are raw integer codes, which by the name tables in CodeNames are Polygon and Surface.
    model.setPrimitive(0);
    model.setRenderingMode(3);
    model.setTransparency(255.0f);
    model.setBrilliancy(32.0f);
    model.setQuadMeshWidth(100);
    model.setQuadMeshHeight(100);
    model.setEcoRendering(false);
    // The copy defines both caps, but the model leaves them undefined. Intersection keeps only the
    // values defined in both records, so the last two digits drop out: "111111100".
    ModelProperties copy(model);
    copy.setBeginCapFlag(false);
    copy.setEndCapFlag(false);
    EXPECT_EQ(defined(ModelProperties::intersection(model, copy)), "111111100");

    // Transparencies of 255 and 128 differ, so the third digit drops out: "110111100".
    copy.setTransparency(128.0f);
    EXPECT_EQ(defined(ModelProperties::intersection(model, copy)), "110111100");

    // NaN never compares equal to itself, so two NaN transparencies count as different and the
    // intersection leaves transparency undefined.
    copy.setTransparency(std::numeric_limits<float>::quiet_NaN());
    model.setTransparency(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(ModelProperties::intersection(model, copy).hasTransparency());
}

TEST(ModelProperties, CodeNames)
{
    // Each array index equals its code, so one loop checks both directions of the mapping.
    const char* primitives[] = {"Polygon", "Polyline", "Polypoint"};
    for (int code = 0; code < 3; ++code) {
        EXPECT_EQ(ModelProperties::primitiveName(code), primitives[code]);
        EXPECT_EQ(ModelProperties::primitiveFromName(primitives[code]), code);
    }
    const char* modes[] = {"Dot", "Curve", "Wireframe", "Surface"};
    for (int code = 0; code < 4; ++code) {
        EXPECT_EQ(ModelProperties::renderingModeName(code), modes[code]);
        EXPECT_EQ(ModelProperties::renderingModeFromName(modes[code]), code);
    }
    // Codes outside the range on either side are named "Unknown".
    EXPECT_EQ(ModelProperties::primitiveName(3), "Unknown");
    EXPECT_EQ(ModelProperties::primitiveName(-1), "Unknown");
    EXPECT_EQ(ModelProperties::renderingModeName(-1), "Unknown");
    EXPECT_EQ(ModelProperties::renderingModeName(4), "Unknown");
    // Name lookup is case-sensitive. A name that does not match, including "Unknown" itself, gives
    // the number of names (3 for primitives, 4 for rendering modes), which is one past the last
    // valid code.
    EXPECT_EQ(ModelProperties::primitiveFromName("polygon"), 3);
    EXPECT_EQ(ModelProperties::primitiveFromName("Unknown"), 3);
    EXPECT_EQ(ModelProperties::renderingModeFromName("Vertex"), 4);
    EXPECT_EQ(ModelProperties::renderingModeFromName("surface"), 4);
}
