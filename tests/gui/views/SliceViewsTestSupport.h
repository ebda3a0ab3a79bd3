#pragma once

// A small open stack for the slice view tests: slices on TIFF files written by the test, a
// contour, a line and a point model, and builders of items on the slices.

#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxStack.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/gui/views/ImageViewsTestSupport.h"
#include "tests/support/TempDir.h"

namespace voxira::testing {

using test::Pixels;

struct SliceViewsStack {
    // Slices "s0", "s1", ... of cols x rows grey pixels, 2 apart, and the three models.
    explicit SliceViewsStack(int slices = 3, int cols = 16, int rows = 12)
    {
        stack->setName("views");
        stack->setSliceSpacing(2.0f);
        for (int i = 0; i < slices; ++i)
            addSlice(("s" + std::to_string(i)).c_str(), cols, rows);
    }

    // A slice on its own TIFF file, appended to the stack.
    StackSlice* addSlice(const char* name, int cols, int rows)
    {
        StackSlice* slice = newSlice(name, cols, rows);
        stack->addSlice(slice);
        return slice;
    }
    // A slice of the stack that the stack does not list.
    StackSlice* newSlice(const char* name, int cols, int rows)
    {
        const Image image = viewsPatternImage(cols, rows, 8);
        auto source = viewsTiffSource(dir, std::string(name) + ".tif", image);
        auto* slice = new StackSlice;
        slice->setName(name);
        slice->setStack(stack.get());
        slice->setImageSource(*source);
        return slice;
    }
    StackSlice* slice(int i) const { return stack->getSlice(i); }

    Model* addModel(int primitive, const char* name)
    {
        Model* m = test::newModel(primitive, name);
        stack->addModel(m);
        return m;
    }
    ModelItem* addItem(Model* model, StackSlice* slice, const Pixels& points)
    {
        return test::newItem(model, slice, points);
    }
    // Selects the vertices marked '1'.
    static void select(ModelItem* item, const std::string& bits)
    {
        for (int i = 0; i < static_cast<int>(bits.size()); ++i)
            item->getSelection().select(bits[i] == '1', i, false);
    }

    TempDir dir;
    std::unique_ptr<VxStack> stack = std::make_unique<VxStack>();
    Model* contours = addModel(Primitive::Polygon, "contours");
    Model* lines = addModel(Primitive::Polyline, "lines");
    Model* points = addModel(Primitive::Polypoint, "points");
};

// The bounding box of the pixels of an image that differ from its background colour.
inline QRect sliceViewsInkBox(const QImage& image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace voxira::testing
