/*
 * Fills a read-only combo box with five transparency modes, each stored as the item's data, and
 * turns the inherited index-based activation into a signal that carries the mode.
 */
#include "gui/shell/VxImageTransparencyModeComboBox.h"

#include <QIcon>

namespace voxira {

VxImageTransparencyModeComboBox::VxImageTransparencyModeComboBox(QWidget* parent)
    : QComboBox(parent)
{
    registerImageTransparencyMode();
    setEditable(false);
    addItem(QIcon(), tr("Addition"), ImageTransparencyAddition);
    addItem(QIcon(), tr("Subtraction"), ImageTransparencySubtraction);
    addItem(QIcon(), tr("Multiplication"), ImageTransparencyMultiplication);
    addItem(QIcon(), tr("Minimum"), ImageTransparencyMinimum);
    addItem(QIcon(), tr("Maximum"), ImageTransparencyMaximum);
    // QComboBox::activated fires only on a user choice, never on a programmatic index change.
    connect(this, qOverload<int>(&QComboBox::activated), this,
            &VxImageTransparencyModeComboBox::itemActivation);
}

void VxImageTransparencyModeComboBox::itemActivation(int index)
{
    bool ok = false;
    const int mode = itemData(index).toInt(&ok);
    // If the item data does not convert to int, Addition is emitted instead.
    emit activated(ok ? static_cast<ImageTransparencyMode>(mode) : ImageTransparencyAddition);
}

} // namespace voxira
