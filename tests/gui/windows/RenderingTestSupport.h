#pragma once

// A stack for the rendering window tests: three slices one unit apart, a contour model and a
// point model, with builders for items on its slices.

#include <memory>

#include "core/stack/PixelCalibration.h"
#include "gui/shell/VxStack.h"
#include "tests/core/stack/DocumentTestSupport.h"

namespace voxira::testing {

struct RenderingDocument {
    std::unique_ptr<VxStack> stack = makeStack();
    Model* contours = addModel(Primitive::Polygon, "contours");
    Model* points = addModel(Primitive::Polypoint, "points");
    StackSlice* slices[3] = {addSlice("s0"), addSlice("s1"), addSlice("s2")};

    static std::unique_ptr<VxStack> makeStack()
    {
        auto s = std::make_unique<VxStack>();
        s->setName("rendered");
        s->setSliceSpacing(1.0f);
        return s;
    }
    Model* addModel(int primitive, const char* name)
    {
        Model* m = test::newModel(primitive, name);
        // Small meshes keep the tests fast.
        m->getProperties().setQuadMeshWidth(16);
        m->getProperties().setQuadMeshHeight(8);
        stack->addModel(m);
        return m;
    }
    StackSlice* addSlice(const char* name)
    {
        StackSlice* s = test::newSlice(stack.get(), 40, 30, name);
        stack->addSlice(s);
        return s;
    }
    // An item on slice index; the reconstruction follows the new slice contents.
    ModelItem* addItem(Model* m, int slice, const test::Pixels& p)
    {
        ModelItem* item = test::newItem(m, slices[slice], p);
        stack->updateReconstruction();
        return item;
    }
    // A square contour of side 2 * r about (20, 15) on the slice.
    ModelItem* addSquare(Model* m, int slice, int r = 8)
    {
        return addItem(m, slice,
                       {{20 - r, 15 - r}, {20 + r, 15 - r}, {20 + r, 15 + r}, {20 - r, 15 + r}});
    }
    void setPixelWidth(float width)
    {
        PixelCalibration c = stack->getPixelCalibration();
        c.setPixelWidth(width);
        stack->setPixelCalibration(c);
        stack->updateReconstruction();
    }
};

} // namespace voxira::testing
