/*
 * Helpers that let a three-state check box or a combo box stand for an optional value, with the
 * blank state meaning undefined.
 */
#include "gui/editing/VxOptionalFields.h"

#include <QCheckBox>
#include <QComboBox>

namespace voxira::optional_fields {

QCheckBox* newTriStateBox(const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    // Turning on tristate allows the partly checked state, which stands for an undefined flag.
    box->setTristate(true);
    return box;
}

void showFlag(QCheckBox* box, std::optional<bool> value)
{
    box->setCheckState(!value ? Qt::PartiallyChecked : *value ? Qt::Checked : Qt::Unchecked);
}

std::optional<bool> readFlag(const QCheckBox* box)
{
    // A partly checked box reads as undefined rather than as false.
    if (box->checkState() == Qt::PartiallyChecked) return std::nullopt;
    return box->checkState() == Qt::Checked;
}

void showCode(QComboBox* combo, std::optional<int> index, int count)
{
    // An undefined or out-of-range code clears the selection; for example, index 5 with count 4
    // shows no entry.
    combo->setCurrentIndex(index && *index >= 0 && *index < count ? *index : -1);
}

} // namespace voxira::optional_fields
