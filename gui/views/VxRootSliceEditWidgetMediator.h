#pragma once

#include "gui/views/VxSliceEditWidgetMediator.h"

namespace voxira {

// The mediator of the main window's slice edit view: it takes the process-wide image server.
class VxRootSliceEditWidgetMediator : public VxSliceEditWidgetMediator {
    Q_OBJECT
public:
    explicit VxRootSliceEditWidgetMediator(VxImageWidget* widget);
    ~VxRootSliceEditWidgetMediator() override;

    void initialize() override;
};

} // namespace voxira
