#pragma once

// A shown slice edit view for the selection and split tool tests: its own server and status
// bar, a stack of 64 x 64 slices, the image awaited and shown at zoom 1 from origin 0, so
// that a canvas position is the image pixel of the same coordinates.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "core/stack/ModelItem.h"
#include "core/stack/SliceItemSelection.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxActionHistory.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxSliceItemSelectionEvent.h"
#include "gui/views/VxImageProxy.h"
#include "gui/views/VxImageWidgetMediatorDelegate.h"
#include "gui/views/VxSliceEditWidget.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"
#include "tests/gui/views/SliceViewsTestSupport.h"

namespace voxira::testing {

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

// Sends events as a tool would.
class SliceSelectSender : public VxEventClient {};

struct SliceSelectView {
    explicit SliceSelectView(int slices = 2) : doc(slices, 64, 64)
    {
        widget.setStatusBar(&statusBar);
        widget.initialize();
        widget.setImageServer(&server);
        widget.resize(200, 160);
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
    }
    // Shows the slice, waits for its image and sets the zoom with the origin at 0.
    bool show(int slice = 0, float zoom = 1.0f)
    {
        widget.setSlice(*doc.slice(slice));
        if (!QTest::qWaitFor([this] { return canvas().getImageProxy()->hasImage(); }, 10000))
            return false;
        canvas().setBestFit(false, true);
        canvas().setZoomFactor(zoom);
        return canvas().getZoom() == zoom && canvas().getVisibleRect().topLeft() == QPoint(0, 0);
    }

    VxSliceEditWidgetMediator& mediator() { return *widget.getMediator(); }
    VxSliceEditWidgetCanvas& canvas() { return *mediator().getSliceEditCanvas(); }
    VxActionHistory& history() { return *doc.stack->getActionHistory(); }
    StackSlice& slice() { return canvas().getSlice(); }
    void trigger(VxSliceEditWidgetMediator::ActionIndex index)
    {
        mediator().getEditAction(index)->trigger();
    }

    // Announces the shown slice's selection, as a tool does after changing it.
    void selectionChanged()
    {
        VxSliceItemSelectionEvent event(&slice());
        SliceItemSelection selection;
        selection.setOwner(&slice());
        event.setSelection(selection);
        SliceSelectSender().send(event);
    }

    // Sends a mouse event with explicit buttons to the canvas and its filters.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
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
    // A left drag from one position to another, through the middle.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }

    SliceViewsStack doc;
    ViewsTestServer server;
    VxSliceEditWidgetStatusBar statusBar;
    VxSliceEditWidget widget;
};

// The selection as '1' and '0' per vertex.
inline std::string sliceSelectBits(const ModelItem& item)
{
    std::string bits;
    for (int i = 0; i < item.getSelection().getSize(); ++i)
        bits += item.getSelection().isSelected(i) ? '1' : '0';
    return bits;
}

// The vertices of every item of the slice, in list order.
inline std::vector<test::Pixels> sliceSelectItemPixels(const StackSlice& slice)
{
    std::vector<test::Pixels> items;
    for (int i = 0; i < slice.getNumItems(); ++i)
        items.push_back(test::pixelsOf(slice.getItem(i)->getVertices()));
    return items;
}

} // namespace voxira::testing
