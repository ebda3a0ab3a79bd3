#pragma once

#include "gui/editing/StandInDialog.h"

namespace voxira {

class StackSlice;
class VxStack;

// The models of a stack. OK and Cancel only, for now; it changes nothing.
class VxModelDialog : public StandInDialog {
    Q_OBJECT

public:
    VxModelDialog() : StandInDialog(QStringLiteral("Models")) {}
    void setStack(VxStack* stack) { stack_ = stack; }

private:
    VxStack* stack_ = nullptr;
};

} // namespace voxira
