/*
 * Builds the registration tool bar from a mode tool bar and a navigation tool bar laid out side by
 * side, with the stretch after them. Their clicks are re-emitted as this frame's own signals, so
 * the window connects to this frame alone.
 */
#include "gui/windows/registration/VxRegistrationToolBar.h"

#include <QHBoxLayout>

#include "gui/shell/VxModeToolBar.h"
#include "gui/shell/VxNavigationToolBar.h"

namespace voxira {

VxRegistrationToolBar::VxRegistrationToolBar(QWidget* parent)
    : QFrame(parent), modeToolBar_(new VxModeToolBar(this)),
      navigationToolBar_(new VxNavigationToolBar(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(10);
    layout->addWidget(modeToolBar_);
    layout->addWidget(navigationToolBar_);
    layout->addStretch();

    // Signal-to-signal connections: each inner click is emitted again unchanged.
    connect(modeToolBar_, &VxModeToolBar::modeClicked, this, &VxRegistrationToolBar::modeClicked);
    connect(navigationToolBar_, &VxNavigationToolBar::firstClicked, this,
            &VxRegistrationToolBar::firstClicked);
    connect(navigationToolBar_, &VxNavigationToolBar::lastClicked, this,
            &VxRegistrationToolBar::lastClicked);
    connect(navigationToolBar_, &VxNavigationToolBar::nextClicked, this,
            &VxRegistrationToolBar::nextClicked);
    connect(navigationToolBar_, &VxNavigationToolBar::previousClicked, this,
            &VxRegistrationToolBar::previousClicked);
    // The minimum size is taken from the hint once both children are laid out, so layouts do not
    // shrink the frame below its buttons.
    setMinimumSize(minimumSizeHint());
}

} // namespace voxira
