#pragma once

// A shown slice edit view on a small open stack, with helpers that drive its canvas the way a
// user does (mouse, key and pen events sent to the canvas), builders of slice images and items
// for the automatic contour tools, and looks at the stack's undo history and the selection.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QSize>
#include <QTabletEvent>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/SliceItemSelection.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxSliceItemSelectionEvent.h"
#include "gui/views/VxImageWidgetMediatorDelegate.h"
#include "gui/views/VxSliceEditWidget.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"
#include "tests/gui/views/ImageViewsTestSupport.h"
#include "tests/gui/views/SliceViewsTestSupport.h"

namespace voxira::testing {

using ToolPoints = std::vector<std::pair<int, int>>;

// Sends events as a tool would.
class SliceEditEventSender : public VxEventClient {};

// A shown slice edit widget with its own status bar and server, on a stack of 64 x 64 slices.
struct SliceEditView {
    using M = VxSliceEditWidgetMediator;

    explicit SliceEditView(int slices = 2, QSize size = QSize(120, 100)) : doc(slices, 64, 64)
    {
        widget.setStatusBar(&statusBar);
        widget.initialize();
        widget.setImageServer(&server);
        widget.resize(size);
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
    }

    M& mediator() { return *widget.getMediator(); }
    VxSliceEditWidgetCanvas& canvas() { return *mediator().getSliceEditCanvas(); }
    VxActionHistory& history() { return *doc.stack->getActionHistory(); }
    StackSlice& slice() { return canvas().getSlice(); }
    QAction* action(M::ActionIndex index) { return mediator().getEditAction(index); }
    bool enabled(M::ActionIndex index) { return action(index)->isEnabled(); }
    void trigger(M::ActionIndex index) { action(index)->trigger(); }
    // The text of the status bar's last label: the mode of the current tool.
    QString modeText() const
    {
        const QList<QLabel*> labels = statusBar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        return labels.isEmpty() ? QString() : labels.last()->text();
    }

    // A slice "t<n>" on its own TIFF file of the given image, appended to the stack.
    StackSlice* addSlice(const Image& image)
    {
        const std::string name = "t" + std::to_string(doc.stack->getNumSlices());
        auto source = viewsTiffSource(doc.dir, name + ".tif", image);
        auto* slice = new StackSlice;
        slice->setName(name);
        slice->setStack(doc.stack.get());
        slice->setImageSource(*source);
        doc.stack->addSlice(slice);
        return slice;
    }
    ModelItem* addItem(Model* model, StackSlice* slice, const ToolPoints& points)
    {
        test::Pixels pixels;
        for (const auto& p : points)
            pixels.push_back({p.first, p.second});
        return test::newItem(model, slice, pixels);
    }

    // Shows a slice and waits for its image; then zoom 1 from the image's top-left pixel, so
    // that a canvas position is the image pixel of the same coordinates.
    bool showSlice(int index)
    {
        widget.setSlice(*doc.slice(index));
        if (!QTest::qWaitFor([this] { return canvas().getImageProxy()->hasImage(); })) return false;
        canvas().setBestFit(false, true);
        canvas().setZoomFactor(1.0f);
        canvas().setViewOrigin(QPoint(0, 0));
        return true;
    }
    // Shows the slice, waits for its image and sets the zoom; true when the origin is at 0.
    bool show(int slice = 0, float zoom = 1.0f)
    {
        widget.setSlice(*doc.slice(slice));
        if (!QTest::qWaitFor([this] { return canvas().getImageProxy()->hasImage(); }, 10000))
            return false;
        canvas().setBestFit(false, true);
        canvas().setZoomFactor(zoom);
        return canvas().getZoom() == zoom && canvas().getVisibleRect().topLeft() == QPoint(0, 0);
    }
    // Shows the slice at zoom 1 from its top-left pixel, without best fit, and waits for its
    // image.
    void show(StackSlice* slice)
    {
        widget.setSlice(*slice);
        VxSliceEditWidgetCanvas& c = canvas();
        c.setBestFit(false, false);
        c.setZoomFactor(1.0f);
        c.setViewOrigin(QPoint(0, 0));
        ASSERT_TRUE(viewsWaitFor([&] { return mediator().getImageProxy()->hasImage(); }));
    }

    // Empties the history and takes every item off a slice, for the next case.
    void clearSlice(int index)
    {
        history().clear();
        StackSlice* slice = doc.slice(index);
        while (slice->getNumItems() > 0)
            delete slice->getItem(0);
    }

    // Tells the mediator that the selection of the shown slice changed, as a tool does.
    void selectionChanged()
    {
        StackSlice* shown = &slice();
        VxSliceItemSelectionEvent event(shown);
        SliceItemSelection selection;
        selection.setOwner(shown);
        event.setSelection(selection);
        SliceEditEventSender().send(event);
    }
    // Selects every vertex of the item and tells the mediator.
    void select(ModelItem* item)
    {
        item->getSelection().setAll(true);
        selectionChanged();
    }

    // Sends a mouse event to the canvas; true when a tool took it.
    bool mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget& target = canvas();
        QMouseEvent event(type, QPointF(at), QPointF(target.mapToGlobal(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
    // Sends a mouse event with its accepted flag cleared to the canvas and its filters.
    void mouseUnaccepted(QEvent::Type type, QPoint at, Qt::MouseButton button,
                         Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(canvas().mapToGlobal(at)), button, buttons,
                          modifiers);
        event.setAccepted(false);
        QApplication::sendEvent(&canvas(), &event);
    }
    // Offers a mouse event to one tool alone; true when the tool stops it.
    bool offer(VxImageWidgetMediatorDelegate& tool, QEvent::Type type, QPoint at,
               Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(canvas().mapToGlobal(at)), button, buttons,
                          Qt::NoModifier);
        event.setAccepted(false);
        return tool.eventFilter(&canvas(), &event);
    }
    bool press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        return mouse(QEvent::MouseButtonPress, at, button, button);
    }
    bool release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        return mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    // A move with the buttons held.
    bool drag(QPoint at, Qt::MouseButtons held = Qt::LeftButton)
    {
        return mouse(QEvent::MouseMove, at, Qt::NoButton, held);
    }
    // A left drag from one position to another, through the middle, each event unaccepted.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouseUnaccepted(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        mouseUnaccepted(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton,
                        modifiers);
        mouseUnaccepted(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        mouseUnaccepted(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void click(QPoint at)
    {
        press(at);
        release(at);
    }
    // The second press of a double click, as Qt delivers it.
    void doubleClick(QPoint at)
    {
        click(at);
        press(at);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(at);
    }
    // A pen pressed or moved on the canvas with the given pressure.
    bool pen(QEvent::Type type, QPoint at, qreal pressure)
    {
        static const QPointingDevice stylus(
            QStringLiteral("test pen"), 4242, QInputDevice::DeviceType::Stylus,
            QPointingDevice::PointerType::Pen,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 1);
        QWidget& target = canvas();
        const bool down = type != QEvent::TabletRelease;
        QTabletEvent event(type, &stylus, QPointF(at), QPointF(target.mapToGlobal(at)), pressure, 0,
                           0, 0, 0, 0, Qt::NoModifier, down ? Qt::LeftButton : Qt::NoButton,
                           down ? Qt::LeftButton : Qt::NoButton);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
    bool key(Qt::Key k)
    {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &event);
        return event.isAccepted();
    }

    SliceViewsStack doc;
    ViewsTestServer server;
    VxSliceEditWidgetStatusBar statusBar;
    VxSliceEditWidget widget;
};

// What one selection event carried.
struct SliceSelectEventRecord {
    const StackSlice* slice;
    const VxEventClient* sender;
    int numItems;
    int numPartialItems;
};

// Records every slice item selection event while it lives.
class SliceSelectEventLog : public VxEventClient {
public:
    void sliceItemSelectionEvent(VxSliceItemSelectionEvent& event) override
    {
        const SliceItemSelection& s = event.getSelection();
        events.push_back(
            {event.getSlice(), event.getSender(), s.getNumItems(), s.getNumPartialItems()});
    }
    std::vector<SliceSelectEventRecord> events;
};

// The number of undo steps of a history, counted by undoing them all and redoing them.
inline int sliceEditUndoSteps(VxActionHistory& history)
{
    int steps = 0;
    while (history.canUndo()) {
        history.undo();
        ++steps;
    }
    for (int i = 0; i < steps; ++i)
        history.redo();
    return steps;
}

// The vertices of every item of a model on a slice, in slice order.
inline std::vector<Pixels> sliceEditItemsOf(const StackSlice& slice, const Model* model)
{
    std::vector<Pixels> items;
    for (int i = 0; i < slice.getNumItems(); ++i)
        if (slice.getItem(i)->getModel() == model)
            items.push_back(test::pixelsOf(slice.getItem(i)->getVertices()));
    return items;
}

// The vertices of every item of the slice, in list order.
inline std::vector<test::Pixels> sliceSelectItemPixels(const StackSlice& slice)
{
    std::vector<test::Pixels> items;
    for (int i = 0; i < slice.getNumItems(); ++i)
        items.push_back(test::pixelsOf(slice.getItem(i)->getVertices()));
    return items;
}

// The selection as '1' and '0' per vertex.
inline std::string sliceSelectBits(const ModelItem& item)
{
    std::string bits;
    for (int i = 0; i < item.getSelection().getSize(); ++i)
        bits += item.getSelection().isSelected(i) ? '1' : '0';
    return bits;
}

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

inline QPushButton* toolsButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace voxira::testing
