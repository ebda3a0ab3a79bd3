#pragma once

#include "gui/views/VxImageWidget.h"

namespace voxira {

class StackSlice;
class VxSliceWidgetMediator;

// An image widget that shows one slice of a stack with its model items: the thumbnail of
// the panorama, the overview window and the base of the slice edit view.
class VxSliceWidget : public VxImageWidget {
    Q_OBJECT
public:
    explicit VxSliceWidget(QWidget* parent = nullptr);
    ~VxSliceWidget() override;

    VxImageWidgetCanvas* createCanvas() override;
    VxImageWidgetMediator* createMediator() override;
    VxImageWidgetStatusBar* createStatusBar() override;

    void setSlice(StackSlice& slice);
    // The mediator as a slice mediator (std::bad_cast for another class); null before
    // initialize().
    VxSliceWidgetMediator* getMediator() const;
};

} // namespace voxira
