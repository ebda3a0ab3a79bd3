#pragma once

#include <QPoint>

#include "gui/views/VxSliceEditWidget.h"

namespace voxira {

// The slice edit view of the main window, fed by the process-wide image server.
class VxRootSliceEditWidget : public VxSliceEditWidget {
    Q_OBJECT
public:
    explicit VxRootSliceEditWidget(QWidget* parent = nullptr);
    ~VxRootSliceEditWidget() override;

    VxImageWidgetMediator* createMediator() override;

public slots:
    // Moves the view and announces the visible rectangle.
    void setViewOrigin(const QPoint& origin);
};

} // namespace voxira
