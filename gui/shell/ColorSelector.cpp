/*
 * A button whose stylesheet background mirrors the stored colour; clicking it opens the colour
 * prompt, and only a valid pick is stored, repainted and emitted as valueChanged, while setValue
 * stores and repaints without a signal.
 */
#include "gui/shell/ColorSelector.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "gui/shell/VxPrompter.h"

namespace voxira {

ColorSelector::ColorSelector(QWidget* parent)
    : QWidget(parent), color_(Qt::red), button_(new QPushButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &ColorSelector::runColorDialog);
    updateSwatch();
}

void ColorSelector::updateSwatch()
{
    // Only red, green and blue reach the stylesheet, so the colour's alpha never shows on the
    // swatch.
    button_->setStyleSheet(QString("background-color:rgb(%1,%2,%3)")
                               .arg(color_.red())
                               .arg(color_.green())
                               .arg(color_.blue()));
}

void ColorSelector::setValue(const QColor& color)
{
    color_ = color;
    updateSwatch();
}

void ColorSelector::runColorDialog()
{
    const QColor chosen = VxPrompter::getColor(color_, this);
    // An invalid result leaves colour and swatch unchanged and emits nothing.
    if (!chosen.isValid()) return;
    color_ = chosen;
    updateSwatch();
    emit valueChanged(color_);
}

} // namespace voxira
