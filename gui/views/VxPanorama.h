#pragma once

#include <QWidget>

#include "core/foundation/ProgressSubject.h"
#include "gui/shell/CanvasMode.h"

class QGridLayout;

namespace voxira {

class StackSlice;
class VxStack;

// All slices of the current stack side by side. For now one button per slice: a click
// selects the slice, a double click activates it.
class VxPanorama : public QWidget, public ProgressSubject {
    Q_OBJECT

public:
    explicit VxPanorama(QWidget* parent);

    void setStack(VxStack* stack);
    void setSlice(StackSlice* slice) { slice_ = slice; }
    void setCanvasMode(CanvasMode mode) { mode_ = mode; }
    void clear();
    StackSlice* getSlice() const { return slice_; }

signals:
    void sliceSelected(StackSlice& slice);
    void sliceActivated(StackSlice& slice);

private:
    QGridLayout* grid_;
    StackSlice* slice_ = nullptr;
    CanvasMode mode_ = CanvasModeImagesAndItems;
};

} // namespace voxira
