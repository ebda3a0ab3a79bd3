#pragma once

#include "gui/views/VxSliceEditWidgetMediatorReshapingDelegate.h"

namespace voxira {

// Moves the first vertex of the selected contour along it, the cyclic order kept.
class VxSliceEditWidgetMediatorReoriginDelegate
    : public VxSliceEditWidgetMediatorReshapingDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorReoriginDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorReoriginDelegate() override;

public slots:
    // The former vertex k becomes the first.
    virtual void originChange(int k);

protected:
    std::unique_ptr<QDialog> createDialog() override;
    void computeInitialPreview() override;
};

} // namespace voxira
