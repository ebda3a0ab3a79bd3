#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/geometry/VertexStack.h"
#include "core/stack/ModelProperties.h"
#include "gui/windows/rendering/VxRenderingMediator.h"
#include "gui/windows/rendering/VxRenderingModelPainter.h"
#include "gui/windows/rendering/VxRenderingPainterGL.h"
#include "tests/gui/windows/RenderingTestSupport.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using voxira::testing::RenderingDocument;

namespace {

// The coordinates of every vertex of a layered shape and of its children (a mesh's caps).
void appendShapeBits(const Shape<float>* shape, std::vector<float>& out)
{
    const auto* stack = dynamic_cast<const VertexStack<float>*>(shape);
    if (stack == nullptr) return;
    out.push_back(static_cast<float>(stack->height()));
    for (int i = 0; i < stack->height(); ++i) {
        const Vertices<float>& layer = stack->layer(i);
        out.push_back(static_cast<float>(layer.size()));
        for (int k = 0; k < layer.size(); ++k)
            for (int c = 0; c < 3; ++c)
                out.push_back(layer.vertex(k)[c]);
    }
    const ShapeSet<float>& children = shape->children();
    for (int i = 0; i < children.size(); ++i)
        appendShapeBits(children.at(i), out);
}

// What a model's painter shows, compared bit for bit.
struct PainterShapes {
    bool modelPainter = false;
    std::size_t itemPainters = 0;
    std::vector<float> bits;
    bool operator==(const PainterShapes& other) const
    {
        return modelPainter == other.modelPainter && itemPainters == other.itemPainters &&
               bits.size() == other.bits.size() &&
               voxira::testing::sameBits(bits.data(), other.bits.data(), bits.size());
    }
};

PainterShapes shapesOf(const VxRenderingPainterGL& painter)
{
    PainterShapes s;
    s.itemPainters = painter.getItemPainters().size();
    if (const VxRenderingModelPainter* model = painter.getModelPainter()) {
        s.modelPainter = true;
        appendShapeBits(model->getShape(), s.bits);
    }
    return s;
}

// Many models of every kind on six slices: meshes of many sizes and shapes, wireframes,
// contours at one depth (a curve stack), point sets, curves drawn item by item, a model
// without items and one of an unknown rendering mode.
struct ManyModels {
    RenderingDocument doc;
    ManyModels()
    {
        for (int s = 3; s < 6; ++s)
            doc.addSlice(("s" + std::to_string(s)).c_str());
        doc.stack->updateReconstruction();
        for (int m = 0; m < 30; ++m) {
            Model* model = doc.addModel(m % 7 == 2 ? Primitive::Polypoint : Primitive::Polygon,
                                        ("m" + std::to_string(m)).c_str());
            model->getProperties().setQuadMeshWidth(8 + m % 13);
            model->getProperties().setQuadMeshHeight(4 + m % 5);
            if (m % 6 == 1) model->getProperties().setRenderingMode(RenderingMode::Wireframe);
            if (m % 9 == 4) model->getProperties().setRenderingMode(RenderingMode::Curve);
            if (m == 17) model->getProperties().setRenderingMode(4);
            if (m == 23) continue;
            const int items = 1 + m % 6;
            for (int i = 0; i < items; ++i) {
                const int s = (i + m) % 6;
                const int r = 3 + (m + 2 * i) % 9;
                test::Pixels p = {{20 - r, 15 - r},
                                  {20 + r, 15 - r + m % 3},
                                  {20 + r, 15 + r},
                                  {20 - r + i, 15 + r},
                                  {20 - r - 1, 15}};
                test::newItem(model, doc.stack->getSlice(s), p);
            }
            // Two contours on one slice: the depths repeat.
            if (m % 8 == 5)
                test::newItem(model, doc.stack->getSlice(m % 6), {{5, 5}, {9, 5}, {9, 9}});
        }
        doc.stack->updateReconstruction();
    }
};

std::vector<PainterShapes> shownShapes(VxStack* stack)
{
    VxRenderingMediator mediator(nullptr);
    mediator.setStack(stack);
    std::vector<PainterShapes> shapes;
    for (const VxRenderingPainterGL* p : mediator.getPainters())
        shapes.push_back(shapesOf(*p));
    // Another stack, then this one again: its painters are built anew.
    RenderingDocument other;
    mediator.setStack(other.stack.get());
    mediator.setStack(stack);
    for (const VxRenderingPainterGL* p : mediator.getPainters())
        shapes.push_back(shapesOf(*p));
    return shapes;
}

// Showing a stack builds every model's painter as building them one by one does, at every
// thread count; showing it again gives the same again.
TEST(RenderingParallel, BuildsEveryModelsMeshAtEveryThreadCount)
{
    ManyModels many;
    VxStack* stack = many.doc.stack.get();
    std::vector<PainterShapes> expected;
    for (int i = 0; i < stack->getNumModels(); ++i) {
        VxRenderingPainterGL painter;
        try {
            painter.setModel(stack->getModel(i));
        } catch (const Exception&) {
            painter.clear();
        }
        expected.push_back(shapesOf(painter));
    }
    const std::size_t models = expected.size();
    for (std::size_t i = 0; i < models; ++i)
        expected.push_back(expected[i]);
    ASSERT_EQ(models, 32u);
    EXPECT_TRUE(expected[2 + 17].bits.empty());
    int meshes = 0;
    for (const PainterShapes& s : expected)
        meshes += s.modelPainter && !s.bits.empty();
    EXPECT_GT(meshes, 30);

    const auto runs = voxira::testing::atEveryThreadCount([&] { return shownShapes(stack); });
    for (std::size_t t = 0; t < runs.size(); ++t) {
        SCOPED_TRACE(voxira::testing::kThreadCounts[t]);
        ASSERT_EQ(runs[t].size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(runs[t][i] == expected[i]) << "painter " << i;
    }
}

} // namespace
