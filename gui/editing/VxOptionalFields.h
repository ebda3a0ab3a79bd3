#pragma once

#include <optional>

class QCheckBox;
class QComboBox;
class QString;
class QWidget;

namespace voxira::optional_fields {

// Field helpers of the property editors, where a blank field stands for an undefined value.

// A three-state check box with this text.
QCheckBox* newTriStateBox(const char* text, QWidget* parent);
// Checked, unchecked, or partly checked when undefined.
void showFlag(QCheckBox* box, std::optional<bool> value);
std::optional<bool> readFlag(const QCheckBox* box);
// Shows the entry of that index, or none when undefined or not below count.
void showCode(QComboBox* combo, std::optional<int> index, int count);

} // namespace voxira::optional_fields
