#pragma once

#include <QFrame>
#include <QSize>

#include "gui/shell/CanvasMode.h"

namespace voxira {

class StackSlice;
class VxSliceWidget;

// The boxed image area of a thumbnail: a slice widget that neither zooms nor scrolls, fed by
// the image server of the slice's stack.
class VxPanoramaCanvas : public QFrame {
    Q_OBJECT
public:
    explicit VxPanoramaCanvas(QWidget* parent = nullptr);
    ~VxPanoramaCanvas() override;

    void setSlice(StackSlice& slice);
    // ProgramError "No slice in this canvas" when none is shown.
    StackSlice& getSlice();
    bool hasSlice() const;
    void setCanvasMode(CanvasMode mode);
    // The side of the image area; the box adds its frame.
    void setThumbnailSize(const QSize& size);
    // Empties the view and forgets the image server.
    void clear();

    VxSliceWidget* getSliceWidget() const { return sliceWidget_; }

private:
    VxSliceWidget* sliceWidget_;
};

} // namespace voxira
