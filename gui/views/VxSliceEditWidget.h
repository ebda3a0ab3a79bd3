#pragma once

#include "gui/views/VxSliceWidget.h"

namespace voxira {

class VxSliceEditWidgetMediator;

// The slice view with editing: its canvas, mediator and status bar are the slice edit ones.
class VxSliceEditWidget : public VxSliceWidget {
    Q_OBJECT
public:
    explicit VxSliceEditWidget(QWidget* parent = nullptr);
    ~VxSliceEditWidget() override;

    VxImageWidgetCanvas* createCanvas() override;
    VxImageWidgetMediator* createMediator() override;
    VxImageWidgetStatusBar* createStatusBar() override;

    // The mediator as a slice edit mediator (std::bad_cast for another class); null before
    // initialize().
    VxSliceEditWidgetMediator* getMediator() const;
};

} // namespace voxira
