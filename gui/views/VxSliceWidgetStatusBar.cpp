/*
 * Adds one sunken, plain-text label after the base status bar's fields, where the slice view
 * writes its item counts.
 */
#include "gui/views/VxSliceWidgetStatusBar.h"

namespace voxira {

VxSliceWidgetStatusBar::VxSliceWidgetStatusBar(QWidget* parent)
    : VxImageWidgetStatusBar(parent), itemCountLabel_(new QLabel(this))
{
    itemCountLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    itemCountLabel_->setTextFormat(Qt::PlainText);
    // Stretch 0 keeps the label at its own width instead of growing.
    addPermanentWidget(itemCountLabel_, 0);
}

VxSliceWidgetStatusBar::~VxSliceWidgetStatusBar() = default;

} // namespace voxira
