#pragma once

#include <QFrame>

#include "gui/shell/CanvasMode.h"

class QToolButton;

namespace voxira {

// Three exclusive canvas-mode buttons: images and items (checked at first), images only,
// items only. A click emits the mode, also on the button already checked.
class VxModeToolBar : public QFrame {
    Q_OBJECT
public:
    explicit VxModeToolBar(QWidget* parent);

signals:
    void modeClicked(CanvasMode mode);

public slots:
    void bgfgClicked();
    void bgClicked();
    void fgClicked();
};

} // namespace voxira
