#pragma once

#include <QStatusBar>

namespace voxira {

// The slice-edit view's status line (for now a plain status bar).
class VxSliceEditWidgetStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetStatusBar(QWidget* parent) : QStatusBar(parent) {}
};

} // namespace voxira
