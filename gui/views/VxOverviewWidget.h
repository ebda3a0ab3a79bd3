#pragma once

#include <QPoint>
#include <QRect>

#include "gui/views/VxSliceWidget.h"

class QCloseEvent;

namespace voxira {

class StackSlice;
class VxImageServer;
class VxOverviewWidgetCanvas;

// A parentless tool window that shows the whole current slice with its items and marks the
// part the main view shows; dragging the mark asks the main view to scroll. Closing only
// hides it.
class VxOverviewWidget : public VxSliceWidget {
    Q_OBJECT
public:
    VxOverviewWidget();
    ~VxOverviewWidget() override;

    VxImageWidgetCanvas* createCanvas() override;
    VxImageWidgetMediator* createMediator() override;
    // The base set-up with every canvas action disabled and the size fixed.
    void initialize() override;
    void initialise() { initialize(); }

    using VxSliceWidget::setSlice;
    // The owner's form: null empties the view. Without a server of its own the overview
    // shares the process-wide one, which the main view uses.
    void setSlice(StackSlice* slice);
    // The owner's form: null stands for the process-wide server.
    void setImageServer(VxImageServer* server);
    void detachImageServer() { unsetImageServer(); }

    // Emits localViewOriginChanged with the rectangle's top-left corner.
    void moveLocalView(const QRect& rect);
    // Empties the view, then hides the window.
    void clear();

    VxOverviewWidgetCanvas* getOverviewCanvas() const;

signals:
    void hidden();
    void localViewOriginChanged(const QPoint& origin);

public slots:
    // The rectangle the main view shows, in image coordinates.
    void setLocalView(const QRect& rect);

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace voxira
