/*
 * Changes which vertex of the selected contour comes first. It reuses the resampling dialog,
 * relabelled, with a value from 0 to the last vertex index. Each change copies the source
 * vertices, shifts the copy by k and shows it all selected. The dialog opens at 0, which is the
 * unchanged contour.
 */
#include "gui/views/VxSliceEditWidgetMediatorReoriginDelegate.h"

#include "core/geometry/Vertices.h"
#include "core/stack/ModelItem.h"
#include "gui/views/VxCurveResamplingDialog.h"

namespace voxira {

VxSliceEditWidgetMediatorReoriginDelegate::VxSliceEditWidgetMediatorReoriginDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorReshapingDelegate(environment)
{
}

VxSliceEditWidgetMediatorReoriginDelegate::~VxSliceEditWidgetMediatorReoriginDelegate() = default;

std::unique_ptr<QDialog> VxSliceEditWidgetMediatorReoriginDelegate::createDialog()
{
    auto dialog = std::make_unique<VxCurveResamplingDialog>(
        nullptr, QStringLiteral("Contour reparameterization"), QStringLiteral("Origin"));
    dialog->setMinimum(0);
    // For a contour of 12 vertices the origin ranges over 0 to 11.
    dialog->setMaximum(getSourceItem()->getNumVertices() - 1);
    dialog->setNumVertices(0);
    connect(dialog.get(), &VxCurveResamplingDialog::numVerticesChanged, this,
            &VxSliceEditWidgetMediatorReoriginDelegate::originChange);
    return dialog;
}

void VxSliceEditWidgetMediatorReoriginDelegate::computeInitialPreview()
{
    originChange(0);
}

void VxSliceEditWidgetMediatorReoriginDelegate::originChange(int k)
{
    previewGuarded([&] {
        // The shift works on a copy; the source keeps its order until OK commits.
        Vertices<int> vertices(getSourceItem()->getVertices());
        vertices.shift(k);
        showPreview(vertices, true);
    });
}

} // namespace voxira
