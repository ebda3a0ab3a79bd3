/*
 * Builds the status bar's four sunken fields in the order type, size, zoom, pixel. Each label is
 * parented to the bar and added as a permanent widget with stretch 0, so it follows the previous
 * one at the bar's right end.
 */
#include "gui/views/VxImageWidgetStatusBar.h"

namespace voxira {

namespace {

QLabel* addStatusField(QStatusBar& bar)
{
    auto* label = new QLabel(&bar);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar.addPermanentWidget(label, 0);
    return label;
}

} // namespace

VxImageWidgetStatusBar::VxImageWidgetStatusBar(QWidget* parent)
    : QStatusBar(parent), typeLabel_(addStatusField(*this)), sizeLabel_(addStatusField(*this)),
      zoomLabel_(addStatusField(*this)), pixelLabel_(addStatusField(*this))
{
}

VxImageWidgetStatusBar::~VxImageWidgetStatusBar() = default;

} // namespace voxira
