#pragma once

// Builders for the document tests: image sources of a given size that read no file, slices
// and stacks made of them, and model items from point lists.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/ImageSource.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/SliceTransform.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"

namespace voxira::test {

// A source that only knows its size; the image reader reads nothing from it.
class SizedSource : public ImageSource {
public:
    SizedSource(int cols, int rows) : cols_(cols), rows_(rows) {}
    SizedSource* clone() const override { return new SizedSource(*this); }
    int getType() const override { return ImageSourceType::File; }
    bool isValid() const override { return true; }
    int getRows() const override { return rows_; }
    int getCols() const override { return cols_; }
    int getDepth() const override { return 8; }
    const Colormap* getColormap() const override { return nullptr; }
    void setSize(int cols, int rows)
    {
        cols_ = cols;
        rows_ = rows;
    }

private:
    SizedSource(const SizedSource&) = default;
    int cols_;
    int rows_;
};

using Pixels = std::vector<std::pair<int, int>>;

inline Vector<int> xy(int x, int y)
{
    Vector<int> p(2);
    p[0] = x;
    p[1] = y;
    return p;
}

// A 2-D vertex list on a store of its own.
inline Vertices<int> verticesOf(const Pixels& points)
{
    Vertices<int> v(2, 0, 0, 0);
    for (const auto& [x, y] : points)
        v.appendVertex(xy(x, y));
    return v;
}

inline Pixels pixelsOf(const Vertices<int>& v)
{
    Pixels points;
    for (int i = 0; i < v.size(); ++i)
        points.emplace_back(v.vertex(i)[0], v.vertex(i)[1]);
    return points;
}

inline SliceTransform registration(int shiftX, int shiftY, float angle)
{
    SliceTransform t;
    t.setShiftX(shiftX);
    t.setShiftY(shiftY);
    t.setAngle(angle);
    return t;
}

// A model of the primitive.
inline Model* newModel(int primitive, const char* name = "<model>")
{
    Model* m = new Model;
    m->setName(name);
    m->getProperties().setPrimitive(primitive);
    return m;
}

// A slice of the stack (set, not listed) with a source of the size.
inline StackSlice* newSlice(Stack* stack, int cols, int rows, const char* name = "<slice>")
{
    StackSlice* s = new StackSlice;
    s->setName(name);
    s->setStack(stack);
    s->setImageSource(SizedSource(cols, rows));
    return s;
}

// Appends a slice of the size to the stack.
inline StackSlice* addSlice(Stack& stack, int cols = 100, int rows = 50,
                            const char* name = "<slice>")
{
    StackSlice* s = newSlice(&stack, cols, rows, name);
    stack.addSlice(s);
    return s;
}

// An item of the model on the slice with these vertices, listed by both (either may be null).
inline ModelItem* newItem(Model* model, StackSlice* slice, const Pixels& points = {})
{
    ModelItem* item = new ModelItem;
    item->setModel(model);
    item->setSlice(slice);
    if (!points.empty()) item->setVertices(verticesOf(points));
    item->attach();
    return item;
}

// The seven values that a new model defines (every value but the caps).
inline void expectNewModelValues(const ModelProperties& p)
{
    EXPECT_EQ(p.getPrimitive(), Primitive::Polygon);
    EXPECT_EQ(p.getRenderingMode(), RenderingMode::Surface);
    EXPECT_EQ(p.getTransparency(), 255.0f);
    EXPECT_EQ(p.getBrilliancy(), 32.0f);
    EXPECT_EQ(p.getQuadMeshWidth(), 100);
    EXPECT_EQ(p.getQuadMeshHeight(), 100);
    EXPECT_FALSE(p.getEcoRendering());
}

} // namespace voxira::test
