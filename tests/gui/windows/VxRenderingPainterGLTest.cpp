/*
 * Checks how VxRenderingPainterGL turns a model into inner painters: either one model painter that
 * draws the whole model as a quad mesh or a curve stack, or one item painter per item, depending
 * on primitive, rendering mode and the depths of the contours. A table builds models of squares
 * and checks the inner painter class, its display mode, opacity at transparency 100 and the
 * bounding box. Other tests cover the mesh size settings, errors for an unknown mode, adding,
 * updating and removing items in both layouts, scaling of point sizes, and the builders that merge
 * item overrides with model defaults.
 */
#include "gui/windows/rendering/VxRenderingPainterGL.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "core/gl/CurvePainterGL.h"
#include "core/gl/CurveStackPainterGL.h"
#include "core/gl/DisplayModeGL.h"
#include "core/gl/QuadMeshPainterGL.h"
#include "core/gl/SymbolTypeGL.h"
#include "core/gl/VerticesPainterGL.h"
#include "gui/windows/rendering/VxRenderingAttributes.h"
#include "gui/windows/rendering/VxRenderingItemPainter.h"
#include "gui/windows/rendering/VxRenderingModelPainter.h"
#include "tests/gui/windows/RenderingTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using voxira::testing::RenderingDocument;

namespace {

// Builds a three-component RGB colour.
Vector<int> renderingRgb(int r, int g, int b)
{
    Vector<int> c(3);
    c[0] = r;
    c[1] = g;
    c[2] = b;
    return c;
}

enum class RenderingInner { None, QuadMesh, CurveStack, Vertices, Curve };

// Readable names for the painter classes, so that a mismatch in EXPECT_STREQ prints class names
// instead of enum values.
const char* renderingInnerName(RenderingInner k)
{
    switch (k) {
    case RenderingInner::None:
        return "none";
    case RenderingInner::QuadMesh:
        return "QuadMeshPainterGL";
    case RenderingInner::CurveStack:
        return "CurveStackPainterGL";
    case RenderingInner::Vertices:
        return "VerticesPainterGL";
    case RenderingInner::Curve:
        return "CurvePainterGL";
    }
    return "?";
}

// The most derived of the inner painter classes (a quad mesh painter is a curve stack
// painter, a curve painter a vertices painter).
RenderingInner renderingInnerOf(const ShapePainterGL<float>* p)
{
    if (p == nullptr) return RenderingInner::None;
    if (dynamic_cast<const QuadMeshPainterGL<float>*>(p)) return RenderingInner::QuadMesh;
    if (dynamic_cast<const CurveStackPainterGL<float>*>(p)) return RenderingInner::CurveStack;
    if (dynamic_cast<const CurvePainterGL<float>*>(p)) return RenderingInner::Curve;
    if (dynamic_cast<const VerticesPainterGL<float>*>(p)) return RenderingInner::Vertices;
    // A non-null painter of any other class also reports None.
    return RenderingInner::None;
}

struct RenderingPainterCase {
    const char* name;
    int primitive;
    int renderingMode;
    std::vector<int> itemSlices; // one square contour per entry, on that slice
    // True when the painter builds one item painter per item instead of a model painter.
    bool itemWise;
    RenderingInner inner;
    int innerDisplayMode; // -1: no inner painter
    // Expected isOpaque() after transparency is set to 100; false means transparency takes effect.
    bool opaqueBelow255;
    // Whether the bounding box is valid; the z bounds below are then the lowest and highest slice
    // of the squares.
    bool boxSet;
    float boxMinZ;
    float boxMaxZ;
};

// Polygons in Surface or Wireframe mode give a quad mesh when no slice holds two contours, and a
// curve stack otherwise, as in {0, 1, 1, 2} with two contours at depth 1. Curve and Dot modes, and
// point models in any mode, are drawn item-wise. Only the mesh rows become non-opaque at
// transparency 100.
const RenderingPainterCase renderingPainterCases[] = {
    {"surface of three contours",
     Primitive::Polygon,
     RenderingMode::Surface,
     {0, 1, 2},
     false,
     RenderingInner::QuadMesh,
     DisplayModeSurface,
     false,
     true,
     0.0f,
     2.0f},
    {"wireframe of two contours",
     Primitive::Polygon,
     RenderingMode::Wireframe,
     {0, 2},
     false,
     RenderingInner::QuadMesh,
     DisplayModeMesh,
     false,
     true,
     0.0f,
     2.0f},
    {"one contour gives a flat mesh",
     Primitive::Polygon,
     RenderingMode::Surface,
     {1},
     false,
     RenderingInner::QuadMesh,
     DisplayModeSurface,
     false,
     true,
     1.0f,
     1.0f},
    {"two contours on one slice",
     Primitive::Polygon,
     RenderingMode::Surface,
     {1, 1},
     false,
     RenderingInner::CurveStack,
     DisplayModeCurve,
     true,
     true,
     1.0f,
     1.0f},
    {"repeated depth among others",
     Primitive::Polygon,
     RenderingMode::Wireframe,
     {0, 1, 1, 2},
     false,
     RenderingInner::CurveStack,
     DisplayModeCurve,
     true,
     true,
     0.0f,
     2.0f},
    {"no items in surface mode",
     Primitive::Polygon,
     RenderingMode::Surface,
     {},
     false,
     RenderingInner::None,
     -1,
     true,
     false,
     0.0f,
     0.0f},
    {"curve mode draws items",
     Primitive::Polygon,
     RenderingMode::Curve,
     {0, 2},
     true,
     RenderingInner::Curve,
     DisplayModeCurve,
     true,
     true,
     0.0f,
     2.0f},
    {"dot mode draws item symbols",
     Primitive::Polyline,
     RenderingMode::Dot,
     {1},
     true,
     RenderingInner::Curve,
     DisplayModeSymbol,
     true,
     true,
     1.0f,
     1.0f},
    {"points in surface mode",
     Primitive::Polypoint,
     RenderingMode::Surface,
     {0, 2},
     true,
     RenderingInner::Vertices,
     DisplayModeSymbol,
     true,
     true,
     0.0f,
     2.0f},
};

class RenderingPainterTable : public ::testing::TestWithParam<RenderingPainterCase> {};

} // namespace

TEST_P(RenderingPainterTable, BuildsTheInnerPaintersOfTheModel)
{
    const RenderingPainterCase& c = GetParam();
    RenderingDocument doc;
    // Every row uses a model named "rendered", with one square added per entry of itemSlices.
    Model* model = doc.addModel(c.primitive, "rendered");
    model->getProperties().setRenderingMode(c.renderingMode);
    for (int slice : c.itemSlices)
        doc.addSquare(model, slice);

    VxRenderingPainterGL painter;
    painter.setModel(model);
    EXPECT_EQ(painter.getModel(), model);
    EXPECT_EQ(painter.isItemWise(), c.itemWise);

    std::vector<ShapePainterGL<float>*> inner;
    // Item painters must follow the model's item order exactly.
    if (c.itemWise) {
        EXPECT_EQ(painter.getModelPainter(), nullptr);
        ASSERT_EQ(painter.getItemPainters().size(), c.itemSlices.size());
        for (int i = 0; i < model->getNumItems(); ++i) {
            EXPECT_EQ(painter.getItemPainters()[i]->getItem(), model->getItem(i));
            inner.push_back(painter.getItemPainters()[i]->getPainter());
        }
    } else {
        EXPECT_TRUE(painter.getItemPainters().empty());
        if (c.inner == RenderingInner::None) {
            EXPECT_EQ(painter.getModelPainter(), nullptr);
        } else {
            ASSERT_NE(painter.getModelPainter(), nullptr);
            EXPECT_EQ(painter.getModelPainter()->getModel(), model);
            inner.push_back(painter.getModelPainter()->getPainter());
        }
    }
    // Every inner painter is checked, whichever layout produced it.
    for (const ShapePainterGL<float>* p : inner) {
        EXPECT_STREQ(renderingInnerName(renderingInnerOf(p)), renderingInnerName(c.inner));
        ASSERT_TRUE(p->hasShape());
        EXPECT_EQ(p->getAttributes().getDisplayMode(), c.innerDisplayMode);
    }

    EXPECT_TRUE(painter.isOpaque()) << "at transparency 255";
    model->getProperties().setTransparency(100.0f);
    // The painter reads the new transparency on update().
    painter.update();
    EXPECT_EQ(painter.isOpaque(), c.opaqueBelow255) << "at transparency 100";

    const BoundingBox<float> box = painter.boundingBox();
    ASSERT_EQ(box.isValid(), c.boxSet);
    if (c.boxSet) {
        EXPECT_FLOAT_EQ(box.lower(2), c.boxMinZ);
        EXPECT_FLOAT_EQ(box.upper(2), c.boxMaxZ);
        // Every square has the same outline, so x and y match one reconstructed item.
        std::unique_ptr<Vertices<float>> one(
            doc.stack->getReconstruction().getCurve(*model->getItem(0)));
        const BoundingBox<float> itemBox = one->boundingBox();
        for (int axis = 0; axis < 2; ++axis) {
            // The tolerance allows for float rounding in the reconstruction.
            EXPECT_NEAR(box.lower(axis), itemBox.lower(axis), 1e-4) << "axis " << axis;
            EXPECT_NEAR(box.upper(axis), itemBox.upper(axis), 1e-4) << "axis " << axis;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RenderingPainterTable, ::testing::ValuesIn(renderingPainterCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(RenderingPainter, OneContourGivesAMeshOfHeightOneWithCaps)
{
    RenderingDocument doc;
    doc.addSquare(doc.contours, 1);
    // The mesh's curve size follows this width setting, not the vertex count of the square.
    doc.contours->getProperties().setQuadMeshWidth(12);
    VxRenderingPainterGL painter;
    painter.setModel(doc.contours);
    ASSERT_NE(painter.getModelPainter(), nullptr);
    auto* mesh = dynamic_cast<QuadMesh<float>*>(painter.getModelPainter()->getShape());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->height(), 1);
    EXPECT_EQ(mesh->getCurveSize(), 12);
}

TEST(RenderingPainter, MeshTakesTheModelsWidthAndHeight)
{
    RenderingDocument doc;
    // Three squares on slices 0 to 2, each built with a different third argument.
    for (int s = 0; s < 3; ++s)
        doc.addSquare(doc.contours, s, 4 + s);
    doc.contours->getProperties().setQuadMeshWidth(16);
    doc.contours->getProperties().setQuadMeshHeight(5);
    VxRenderingPainterGL painter;
    painter.setModel(doc.contours);
    auto* mesh = dynamic_cast<QuadMesh<float>*>(painter.getModelPainter()->getShape());
    ASSERT_NE(mesh, nullptr);
    // The height comes from the model's setting (5), not from the three contours.
    EXPECT_EQ(mesh->height(), 5);
    EXPECT_EQ(mesh->getCurveSize(), 16);
}

TEST(RenderingPainter, RenderingModeOutsideTheTableThrowsValueError)
{
    RenderingDocument doc;
    doc.addSquare(doc.contours, 0);
    VxRenderingPainterGL painter;
    painter.setModel(doc.contours);
    // The mode is changed after the painter was built, so every later call must read it again.
    doc.contours->getProperties().setRenderingMode(4);
    // All four calls report the location of displayMode(), so each of them goes through it.
    const char* where = "DisplayModeGL VxRenderingPainterGL::displayMode() const";
    const char* what = "Unexpected model rendering mode";
    EXPECT_TRUE(
        voxira::testing::throwsWith<ValueError>([&] { painter.displayMode(); }, where, what));
    EXPECT_TRUE(voxira::testing::throwsWith<ValueError>([&] { painter.update(); }, where, what));
    EXPECT_TRUE(
        voxira::testing::throwsWith<ValueError>([&] { painter.boundingBox(); }, where, what));
    EXPECT_TRUE(voxira::testing::throwsWith<ValueError>([&] { painter.paint(); }, where, what));
    // The failed rebuild left nothing half made.
    EXPECT_EQ(painter.getModelPainter(), nullptr);
    EXPECT_TRUE(painter.getItemPainters().empty());

    // Points are drawn item-wise whatever the mode, yet their box still reads it.
    doc.addItem(doc.points, 1, {{2, 2}});
    doc.points->getProperties().setRenderingMode(4);
    VxRenderingPainterGL points;
    points.setModel(doc.points);
    // Mode 4 does not stop the point model from being built, with one item painter.
    EXPECT_EQ(points.getItemPainters().size(), 1u);
    EXPECT_TRUE(
        voxira::testing::throwsWith<ValueError>([&] { points.boundingBox(); }, where, what));
}

TEST(RenderingPainter, ItemOperationsInItemWiseModes)
{
    RenderingDocument doc;
    ModelItem* a = doc.addItem(doc.points, 0, {{1, 1}, {2, 2}});
    ModelItem* b = doc.addItem(doc.points, 1, {{3, 3}});
    VxRenderingPainterGL painter;
    painter.setModel(doc.points);
    auto items = [&] {
        std::vector<ModelItem*> v;
        for (VxRenderingItemPainter* p : painter.getItemPainters())
            v.push_back(p->getItem());
        return v;
    };
    ASSERT_EQ(items(), (std::vector<ModelItem*>{a, b}));

    const VxRenderingItemPainter* keptB = painter.getItemPainters()[1];
    // The updated item's painter is replaced and moved to the end; b's painter stays the same
    // object.
    painter.updateItem(a);
    EXPECT_EQ(items(), (std::vector<ModelItem*>{b, a})) << "an updated item goes to the end";
    EXPECT_EQ(painter.getItemPainters()[0], keptB) << "only the item's own painter is replaced";

    a->getProperties().setVertexSymbol(0);
    // Vertex symbol 0 becomes SymbolCube on a's painter, now the last one.
    painter.updateItemAttributes(a);
    EXPECT_EQ(painter.getItemPainters()[1]->getPainter()->getAttributes().getSymbolType(),
              SymbolCube);

    ModelItem* c = doc.addItem(doc.points, 2, {{4, 4}});
    painter.addItem(c);
    EXPECT_EQ(items(), (std::vector<ModelItem*>{b, a, c}));
    painter.removeItem(b);
    EXPECT_EQ(items(), (std::vector<ModelItem*>{a, c}));
    // After clear() the painter has no item painters and an invalid bounding box.
    painter.clear();
    EXPECT_TRUE(painter.getItemPainters().empty());
    EXPECT_FALSE(painter.boundingBox().isValid());
}

TEST(RenderingPainter, ItemOperationsInMeshModesRebuildTheModelPainter)
{
    RenderingDocument doc;
    ModelItem* a = doc.addSquare(doc.contours, 0);
    VxRenderingPainterGL painter;
    painter.setModel(doc.contours);
    const VxRenderingModelPainter* first = painter.getModelPainter();
    ASSERT_NE(first, nullptr);

    // A colour override on an item reuses the existing model painter instead of building a new
    // mesh.
    a->getProperties().setColor(renderingRgb(0, 255, 0));
    painter.updateItemAttributes(a);
    EXPECT_EQ(painter.getModelPainter(), first) << "display overrides leave the mesh";

    ModelItem* b = doc.addSquare(doc.contours, 2);
    // Adding an item rebuilds the model painter, and the box now reaches slice 2.
    painter.addItem(b);
    ASSERT_NE(painter.getModelPainter(), nullptr);
    EXPECT_FLOAT_EQ(painter.boundingBox().upper(2), 2.0f);

    // The item is deleted and the reconstruction refreshed before removeItem, so the rebuild sees
    // only the square on slice 0 and the top z becomes 0.
    delete b;
    doc.stack->updateReconstruction();
    painter.removeItem(b);
    ASSERT_NE(painter.getModelPainter(), nullptr);
    EXPECT_FLOAT_EQ(painter.boundingBox().upper(2), 0.0f);

    delete a;
    doc.stack->updateReconstruction();
    // With the last item gone there is no model painter, the box is invalid and the painter counts
    // as opaque.
    painter.removeItem(a);
    EXPECT_EQ(painter.getModelPainter(), nullptr) << "the last item is gone";
    EXPECT_FALSE(painter.boundingBox().isValid());
    EXPECT_TRUE(painter.isOpaque());
}

TEST(RenderingPainter, PointSizeInPixelsBecomesALengthOfTheStack)
{
    RenderingDocument doc;
    // A pixel width of 0.5 turns a point size of 3 pixels into a symbol size of 3 × 0.5 = 1.5.
    doc.setPixelWidth(0.5f);
    ModelItem* item = doc.addItem(doc.points, 0, {{1, 1}});
    item->getProperties().setPointSize(3.0f);
    VxRenderingItemPainter painter;
    painter.build(item);
    EXPECT_FLOAT_EQ(painter.getPainter()->getAttributes().getSymbolSize(), 1.5f);
}

TEST(RenderingPainter, ContoursWithoutVerticesCountAsRepeatedDepths)
{
    RenderingDocument doc;
    doc.addSquare(doc.contours, 0);
    // The empty contour on slice 1 lies between the squares on slices 0 and 2, yet it still turns
    // the mesh into a curve stack.
    doc.addItem(doc.contours, 1, {});
    doc.addSquare(doc.contours, 2);
    VxRenderingPainterGL painter;
    painter.setModel(doc.contours);
    ASSERT_NE(painter.getModelPainter(), nullptr);
    EXPECT_EQ(renderingInnerOf(painter.getModelPainter()->getPainter()),
              RenderingInner::CurveStack);
}

namespace {

// Maps a vertex symbol setting to the symbol type the attributes should carry.
struct RenderingSymbolCase {
    int vertexSymbol;
    int symbolType;
};

} // namespace

TEST(RenderingAttributes, ItemAttributesFollowOverridesThenDefaults)
{
    Model model; // defaults: red, thickness 1, point size 3, Sphere, visible
    const ModelItemProperties& defaults = model.getItemProperties();

    // Item properties with nothing set take every value from the model defaults.
    const ShapePainterAttributesGL plain = makeItemAttributes(ModelItemProperties(), defaults);
    ASSERT_TRUE(plain.hasColor());
    EXPECT_EQ(*plain.getColor(), defaults.getColor());
    EXPECT_TRUE(plain.getVisibility());
    EXPECT_EQ(plain.getSymbolType(), SymbolSphere);
    EXPECT_FLOAT_EQ(plain.getSymbolSize(), 3.0f);
    EXPECT_FLOAT_EQ(plain.getLineWidth(), 1.0f);
    // Transparency is either not set or equal to 255.
    EXPECT_FALSE(plain.hasTransparency() && plain.getTransparency() != 255.0f);

    ModelItemProperties own;
    own.setColor(renderingRgb(1, 2, 3));
    own.setRenderingVisible(false);
    own.setPointSize(7.0f);
    own.setThickness(2.5f);
    // Each value set on the item overrides the matching default.
    const ShapePainterAttributesGL set = makeItemAttributes(own, defaults);
    EXPECT_EQ(*set.getColor(), renderingRgb(1, 2, 3));
    EXPECT_FALSE(set.getVisibility());
    EXPECT_FLOAT_EQ(set.getSymbolSize(), 7.0f);
    EXPECT_FLOAT_EQ(set.getLineWidth(), 2.5f);

    // Settings 0 to 5 map to distinct symbol types; values outside that range, such as 6 and -1,
    // fall back to SymbolDot, the same as 1.
    const RenderingSymbolCase symbols[] = {
        {0, SymbolCube},        {1, SymbolDot},  {2, SymbolDiamond}, {3, SymbolSphere},
        {4, SymbolTetrahedron}, {5, SymbolNone}, {6, SymbolDot},     {-1, SymbolDot}};
    for (const RenderingSymbolCase& c : symbols) {
        ModelItemProperties p;
        p.setVertexSymbol(c.vertexSymbol);
        EXPECT_EQ(makeItemAttributes(p, defaults).getSymbolType(), c.symbolType)
            << "vertex symbol " << c.vertexSymbol;
    }
}

TEST(RenderingAttributes, ModelAttributesAddTransparencyShininessAndDefinedCaps)
{
    Model model;
    ModelProperties p = model.getProperties();
    p.setTransparency(120.0f);
    p.setBrilliancy(64.0f);
    // Transparency is copied as given, and brilliancy becomes the shininess.
    ShapePainterAttributesGL a =
        makeModelAttributes(p, model.getItemProperties(), model.getItemProperties());
    EXPECT_FLOAT_EQ(a.getTransparency(), 120.0f);
    EXPECT_FLOAT_EQ(a.getShininess(), 64.0f);
    EXPECT_FALSE(a.hasBeginCapFlag());
    EXPECT_FALSE(a.hasEndCapFlag());

    // A cap flag counts as set once it has been given any value, false included.
    p.setBeginCapFlag(false);
    p.setEndCapFlag(true);
    a = makeModelAttributes(p, model.getItemProperties(), model.getItemProperties());
    ASSERT_TRUE(a.hasBeginCapFlag());
    ASSERT_TRUE(a.hasEndCapFlag());
    EXPECT_FALSE(a.getBeginCapFlag());
    EXPECT_TRUE(a.getEndCapFlag());
}
