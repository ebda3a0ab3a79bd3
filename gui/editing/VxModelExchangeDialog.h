#pragma once

#include "gui/editing/StandInDialog.h"

namespace voxira {

class StackSlice;
class VxStack;

// Copies models between stacks. OK and Cancel only, for now; it changes nothing.
class VxModelExchangeDialog : public StandInDialog {
    Q_OBJECT

public:
    VxModelExchangeDialog() : StandInDialog(QStringLiteral("Transfer models")) {}
};

} // namespace voxira
