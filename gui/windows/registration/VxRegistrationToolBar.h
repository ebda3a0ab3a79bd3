/*
 * Declares the registration tool bar frame, which holds a mode tool bar and a navigation tool bar
 * and exposes them through getters; CanvasMode is included because the modeClicked signal carries
 * one.
 */
#pragma once

#include <QFrame>

#include "gui/shell/CanvasMode.h"

namespace voxira {

class VxModeToolBar;
class VxNavigationToolBar;

// The canvas-mode and slice navigation buttons of the registration window, relayed.
class VxRegistrationToolBar : public QFrame {
    Q_OBJECT

public:
    explicit VxRegistrationToolBar(QWidget* parent);

    VxModeToolBar* getModeToolBar() const { return modeToolBar_; }
    VxNavigationToolBar* getNavigationToolBar() const { return navigationToolBar_; }

signals:
    void modeClicked(CanvasMode mode);
    void firstClicked();
    void lastClicked();
    void nextClicked();
    void previousClicked();

private:
    VxModeToolBar* modeToolBar_;
    VxNavigationToolBar* navigationToolBar_;
};

} // namespace voxira
