#pragma once

#include <QStatusBar>

namespace voxira {

// The status bar of the slice edit view.
class VxSliceEditWidgetStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit VxSliceEditWidgetStatusBar(QWidget* parent = nullptr) : QStatusBar(parent) {}
};

} // namespace voxira
