/*
 * Spin box for an optional value that keeps the exact loaded float, so an untouched box returns it
 * without the integer cut.
 */
#include "gui/editing/VxLoadedValueSpinBox.h"

namespace voxira {

VxLoadedValueSpinBox::VxLoadedValueSpinBox(int maximum, QWidget* parent) : QSpinBox(parent)
{
    setRange(-1, maximum);
    setSpecialValueText(QStringLiteral(" "));
    setValue(-1);
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (!loading_) touched_ = true;
    });
}

void VxLoadedValueSpinBox::load(std::optional<float> value)
{
    // loading_ keeps the valueChanged slot from marking the box as touched by this programmatic
    // setValue.
    loading_ = true;
    setValue(value ? static_cast<int>(*value) : -1);
    loading_ = false;
    loaded_ = value;
    touched_ = false;
}

std::optional<float> VxLoadedValueSpinBox::read() const
{
    if (value() == -1) return std::nullopt;
    // Example: load(2.7f) shows 2 and reads 2.7 here until the user edits the box.
    if (!touched_ && loaded_) return loaded_;
    return static_cast<float>(value());
}

} // namespace voxira
