/*
 * A labelled integer input whose slider and spin box share one range and value: a change in either
 * control goes through setValue, which copies it to both under signal blockers, and is then
 * forwarded as valueChanged; the value is read from the slider.
 */
#include "gui/shell/QInputBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace voxira {

QInputBox::QInputBox(const QString& caption, QWidget* parent, int minimum, int maximum,
                     const QString& suffix)
    : QWidget(parent), slider_(new QSlider(Qt::Horizontal, this)), spinBox_(new QSpinBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    slider_->setRange(minimum, maximum);
    // With page step 1, a click in the slider's groove moves it by one.
    slider_->setPageStep(1);
    // Both controls start at 0; a range that excludes 0 clamps it to the nearest bound in each
    // alike.
    slider_->setValue(0);
    slider_->setMinimumWidth(100);

    spinBox_->setRange(minimum, maximum);
    spinBox_->setSingleStep(1);
    spinBox_->setValue(0);

    layout->addWidget(new QLabel(caption, this));
    layout->addWidget(slider_);
    layout->addWidget(spinBox_);
    layout->addWidget(new QLabel(suffix, this));

    // The slot first, so that a listener of valueChanged sees both controls agree.
    connect(slider_, &QSlider::valueChanged, this, &QInputBox::setValue);
    connect(slider_, &QSlider::valueChanged, this, &QInputBox::valueChanged);
    connect(spinBox_, &QSpinBox::valueChanged, this, &QInputBox::setValue);
    connect(spinBox_, &QSpinBox::valueChanged, this, &QInputBox::valueChanged);
}

int QInputBox::value() const
{
    // The slider stands for both controls, which every setter changes together.
    return slider_->value();
}

void QInputBox::setMinimum(int minimum)
{
    {
        // Each control is blocked only while it changes, so a value clamped by the new bound emits
        // nothing back into setValue or out of the widget.
        const QSignalBlocker block(slider_);
        slider_->setMinimum(minimum);
    }
    const QSignalBlocker block(spinBox_);
    spinBox_->setMinimum(minimum);
}

void QInputBox::setMaximum(int maximum)
{
    {
        const QSignalBlocker block(slider_);
        slider_->setMaximum(maximum);
    }
    const QSignalBlocker block(spinBox_);
    spinBox_->setMaximum(maximum);
}

void QInputBox::setValue(int value)
{
    {
        const QSignalBlocker block(slider_);
        // Blocking keeps the slider's echo out of this slot; both controls have the same range, so
        // an out-of-range value is clamped to the same bound in each.
        slider_->setValue(value);
    }
    const QSignalBlocker block(spinBox_);
    spinBox_->setValue(value);
}

} // namespace voxira
