#pragma once

#include "gui/editing/StandInDialog.h"

namespace voxira {

class StackSlice;
class VxStack;

// Filters the models of a stack. OK and Cancel only, for now; it changes nothing.
class VxModelFilterDialog : public StandInDialog {
    Q_OBJECT

public:
    VxModelFilterDialog() : StandInDialog(QStringLiteral("Filter models")) {}
    void setStack(VxStack* stack) { stack_ = stack; }

private:
    VxStack* stack_ = nullptr;
};

} // namespace voxira
