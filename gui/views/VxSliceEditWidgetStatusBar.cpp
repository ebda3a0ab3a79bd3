/*
 * Builds the edit status bar from the slice fields plus a sunken plain-text label, added as a
 * permanent field, that carries the tool's mode text.
 */
#include "gui/views/VxSliceEditWidgetStatusBar.h"

namespace voxira {

VxSliceEditWidgetStatusBar::VxSliceEditWidgetStatusBar(QWidget* parent)
    : VxSliceWidgetStatusBar(parent), modeLabel_(new QLabel(this))
{
    modeLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    modeLabel_->setTextFormat(Qt::PlainText);
    addPermanentWidget(modeLabel_, 0);
}

VxSliceEditWidgetStatusBar::~VxSliceEditWidgetStatusBar() = default;

} // namespace voxira
