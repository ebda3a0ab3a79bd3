#pragma once

#include "gui/editing/StandInDialog.h"

namespace voxira {

class StackSlice;
class VxStack;

// The properties of a stack. OK and Cancel only, for now; it changes nothing.
class VxStackPropertiesDialog : public StandInDialog {
    Q_OBJECT

public:
    VxStackPropertiesDialog() : StandInDialog(QStringLiteral("Stack properties")) {}
    void setStack(VxStack* stack) { stack_ = stack; }

private:
    VxStack* stack_ = nullptr;
};

} // namespace voxira
