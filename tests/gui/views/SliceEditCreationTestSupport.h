#pragma once

// A shown slice edit view on a small open stack, with helpers that drive its canvas the way
// a user does: mouse, key and pen events sent to the canvas, and a look at the stack's undo
// history.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

#include <vector>

#include "core/stack/SliceItemSelection.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxActionHistory.h"
#include "gui/shell/VxEvents.h"
#include "gui/views/VxImageProxy.h"
#include "gui/views/VxSliceEditWidget.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"
#include "tests/gui/views/SliceViewsTestSupport.h"

namespace voxira::testing {

class SliceEditEventSender : public VxEventClient {};

// A shown slice edit widget with its own status bar and server, on a stack of 64 x 64 slices.
struct SliceEditView {
    using M = VxSliceEditWidgetMediator;

    explicit SliceEditView(int slices = 2) : doc(slices, 64, 64)
    {
        widget.setStatusBar(&statusBar);
        widget.initialize();
        widget.setImageServer(&server);
        widget.resize(120, 100);
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
    }

    M& mediator() { return *widget.getMediator(); }
    VxSliceEditWidgetCanvas& canvas() { return *mediator().getSliceEditCanvas(); }
    bool enabled(M::ActionIndex index) { return mediator().getEditAction(index)->isEnabled(); }
    VxActionHistory& history() { return *doc.stack->getActionHistory(); }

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

    // Empties the history and takes every item off a slice, for the next case.
    void clearSlice(int index)
    {
        history().clear();
        StackSlice* slice = doc.slice(index);
        while (slice->getNumItems() > 0)
            delete slice->getItem(0);
    }

    // Tells the mediator that the selection of the shown slice changed.
    void selectionChanged()
    {
        StackSlice* slice = &canvas().getSlice();
        VxSliceItemSelectionEvent event(slice);
        SliceItemSelection selection;
        selection.setOwner(slice);
        event.setSelection(selection);
        SliceEditEventSender().send(event);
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
    bool press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        return mouse(QEvent::MouseButtonPress, at, button, button);
    }
    bool release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        return mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    bool drag(QPoint at, Qt::MouseButtons held = Qt::LeftButton)
    {
        return mouse(QEvent::MouseMove, at, Qt::NoButton, held);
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

} // namespace voxira::testing
