#pragma once

#include "gui/views/VxSliceWidgetMediator.h"

namespace voxira {

class VxOverviewWidgetCanvas;
class VxOverviewWidgetMediatorDelegate;

// The controller of the overview: the whole slice at best fit on a 256 x 256 canvas without
// scroll bars, and the drag delegate that moves the local view, active while it lives.
class VxOverviewWidgetMediator : public VxSliceWidgetMediator {
    Q_OBJECT
public:
    explicit VxOverviewWidgetMediator(VxImageWidget* widget);
    ~VxOverviewWidgetMediator() override;

    void initialize() override;

    // Asks the overview's owner for the rectangle's top-left corner as the new origin.
    void moveLocalView(const QRect& rect);

    VxOverviewWidgetCanvas* getOverviewCanvas() const;
    VxOverviewWidgetMediatorDelegate* getDragDelegate() const { return dragDelegate_; }

private:
    VxOverviewWidgetMediatorDelegate* dragDelegate_ = nullptr;
};

} // namespace voxira
