#pragma once

#include <QList>
#include <QObject>

#include "core/foundation/ProgressSubject.h"
#include "gui/shell/CanvasMode.h"
#include "gui/views/VxSliceEditCanvas.h"

class QAction;

namespace voxira {

// Connects the parts of the slice edit view; so far it holds the context-menu entries the
// window adds, the canvas and the view's progress subject.
class VxSliceEditWidgetMediator : public QObject, public ProgressSubject {
    Q_OBJECT

public:
    void addContextMenuAction(QAction* action) { contextActions_.append(action); }
    const QList<QAction*>& getContextMenuActions() const { return contextActions_; }
    VxSliceEditCanvas* getCanvas() { return &canvas_; }

signals:
    void canvasModeChanged(CanvasMode mode);
    void lockRequested(const bool locked);

private:
    QList<QAction*> contextActions_;
    VxSliceEditCanvas canvas_;
};

} // namespace voxira
