#pragma once

#include "gui/editing/StandInDialog.h"

namespace voxira {

class StackSlice;
class VxStack;

// The annotation of a stack or a slice. OK and Cancel only, for now; it changes nothing.
class VxStackAnnotationDialog : public StandInDialog {
    Q_OBJECT

public:
    VxStackAnnotationDialog() : StandInDialog(QStringLiteral("Annotation")) {}
    void setStack(VxStack* stack) { stack_ = stack; }
    void setSlice(StackSlice* slice) { slice_ = slice; }

private:
    VxStack* stack_ = nullptr;
    StackSlice* slice_ = nullptr;
};

} // namespace voxira
