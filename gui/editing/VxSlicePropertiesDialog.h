#pragma once

#include "gui/editing/StandInDialog.h"

namespace voxira {

class StackSlice;
class VxStack;

// The properties of a slice. OK and Cancel only, for now; it changes nothing.
class VxSlicePropertiesDialog : public StandInDialog {
    Q_OBJECT

public:
    VxSlicePropertiesDialog() : StandInDialog(QStringLiteral("Slice properties")) {}
    void setSlice(StackSlice* slice) { slice_ = slice; }

private:
    StackSlice* slice_ = nullptr;
};

} // namespace voxira
