#pragma once

// A shown slice edit view on a stack whose slice images the test draws, for the tests of the
// automatic contour tools: image builders, item builders and the selection event.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/SliceItemSelection.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxActionHistory.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxSliceItemSelectionEvent.h"
#include "gui/shell/VxStack.h"
#include "gui/views/VxImageProxy.h"
#include "gui/views/VxSliceEditWidget.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/gui/views/ImageViewsTestSupport.h"
#include "tests/support/TempDir.h"

namespace voxira::testing {

using ToolPoints = std::vector<std::pair<int, int>>;

// An image of one value per pixel: grey (depth 8) or, at depth 24, the value in one colour
// byte (0 red, 1 green, 2 blue) and 0 in the others.
inline Image toolsImage(int cols, int rows, const std::function<int(int x, int y)>& value,
                        int depth = 8, int colourByte = 0)
{
    Image image(cols, rows, depth);
    unsigned char* data = image.getData();
    const int bpp = image.getBytesPerPixel();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            unsigned char* pixel = data + (static_cast<long>(y) * cols + x) * bpp;
            for (int b = 0; b < bpp; ++b)
                pixel[b] = 0;
            pixel[bpp == 1 ? 0 : colourByte] = static_cast<unsigned char>(value(x, y));
        }
    return image;
}

// A disc of the dark value on the bright value.
inline std::function<int(int, int)> toolsDisc(int cx, int cy, int radius, int dark, int bright)
{
    return [=](int x, int y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius ? dark : bright;
    };
}

// n vertices on a circle, rounded to pixels.
inline ToolPoints toolsCircle(double cx, double cy, double radius, int n)
{
    ToolPoints points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        points.push_back({static_cast<int>(std::lround(cx + radius * std::cos(a))),
                          static_cast<int>(std::lround(cy + radius * std::sin(a)))});
    }
    return points;
}

inline ToolPoints toolsVertices(const ModelItem& item)
{
    ToolPoints points;
    for (int i = 0; i < item.getNumVertices(); ++i)
        points.push_back({item.getVertices().vertex(i)[0], item.getVertices().vertex(i)[1]});
    return points;
}

// Twice the signed area, x to the right and y downward.
inline long toolsDoubleArea(const ToolPoints& points)
{
    long sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        const auto& q = points[(i + 1) % points.size()];
        sum += static_cast<long>(p.first) * q.second - static_cast<long>(q.first) * p.second;
    }
    return sum;
}

class ToolsEventSender : public VxEventClient {};

// A stack of slices on TIFF files and a shown slice edit view at zoom 1 with its origin at
// the image's top left, so that widget positions are image pixels.
struct SliceEditToolsView {
    SliceEditToolsView()
    {
        stack->setName("tools");
        widget.setStatusBar(&statusBar);
        widget.initialize();
        widget.setImageServer(&server);
        widget.resize(160, 140);
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
    }

    StackSlice* addSlice(const Image& image)
    {
        const std::string name = "t" + std::to_string(stack->getNumSlices());
        auto source = viewsTiffSource(dir, name + ".tif", image);
        auto* slice = new StackSlice;
        slice->setName(name);
        slice->setStack(stack.get());
        slice->setImageSource(*source);
        stack->addSlice(slice);
        return slice;
    }
    Model* addModel(int primitive, const char* name)
    {
        Model* m = test::newModel(primitive, name);
        stack->addModel(m);
        return m;
    }
    ModelItem* addItem(Model* model, StackSlice* slice, const ToolPoints& points)
    {
        test::Pixels pixels;
        for (const auto& p : points)
            pixels.push_back({p.first, p.second});
        return test::newItem(model, slice, pixels);
    }

    // Shows the slice and waits for its image.
    void show(StackSlice* slice)
    {
        widget.setSlice(*slice);
        VxSliceEditWidgetCanvas& c = canvas();
        c.setBestFit(false, false);
        c.setZoomFactor(1.0f);
        c.setViewOrigin(QPoint(0, 0));
        ASSERT_TRUE(viewsWaitFor([&] { return mediator().getImageProxy()->hasImage(); }));
    }
    // Selects every vertex of the item and tells the mediator.
    void select(ModelItem* item)
    {
        item->getSelection().setAll(true);
        selectionChanged();
    }
    void selectionChanged()
    {
        StackSlice* slice = &canvas().getSlice();
        VxSliceItemSelectionEvent event(slice);
        SliceItemSelection selection;
        selection.setOwner(slice);
        event.setSelection(selection);
        ToolsEventSender().send(event);
    }

    VxSliceEditWidgetMediator& mediator() { return *widget.getMediator(); }
    VxSliceEditWidgetCanvas& canvas() { return *mediator().getSliceEditCanvas(); }
    VxActionHistory& history() { return *stack->getActionHistory(); }
    QAction* action(VxSliceEditWidgetMediator::ActionIndex index)
    {
        return mediator().getEditAction(index);
    }
    QString modeText() const
    {
        const QList<QLabel*> labels = statusBar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        return labels.isEmpty() ? QString() : labels.last()->text();
    }

    TempDir dir;
    std::unique_ptr<VxStack> stack = std::make_unique<VxStack>();
    Model* contours = addModel(Primitive::Polygon, "contours");
    Model* lines = addModel(Primitive::Polyline, "lines");
    ViewsTestServer server;
    VxSliceEditWidgetStatusBar statusBar;
    VxSliceEditWidget widget;
};

inline QPushButton* toolsButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace voxira::testing
