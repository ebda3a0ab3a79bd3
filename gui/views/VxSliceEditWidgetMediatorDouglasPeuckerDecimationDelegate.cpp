/*
 * Decimates the source item's vertices with the Douglas-Peucker method inside the reshaping tool's
 * preview cycle. The resampling dialog is reused with a tolerance label. Its value signal drives
 * toleranceChange(), which recomputes the preview from the source item each time, and
 * acceptPreview() refuses a result under 3 vertices.
 */
#include "gui/views/VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate.h"

#include "core/analysis/DouglasPeuckerDecimation.h"
#include "core/geometry/Curve.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "gui/shell/VxPrompter.h"
#include "gui/views/VxCurveResamplingDialog.h"
#include "gui/views/VxImageWidgetCanvas.h"

namespace voxira {

VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::
    VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate(
        VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorReshapingDelegate(environment)
{
}

VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::
    ~VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate() = default;

std::unique_ptr<QDialog> VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::createDialog()
{
    // The dialog's vertex-count field holds the tolerance here: 0 to 100 pixels, starting at 1.
    // Its change signal carries that value.
    auto dialog = std::make_unique<VxCurveResamplingDialog>(
        nullptr, QStringLiteral("Douglas-Peucker decimation"),
        QStringLiteral("Tolerance (pixels)"));
    dialog->setMinimum(0);
    dialog->setMaximum(100);
    dialog->setNumVertices(1);
    connect(dialog.get(), &VxCurveResamplingDialog::numVerticesChanged, this,
            &VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::toleranceChange);
    return dialog;
}

void VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::computeInitialPreview()
{
    // Uses the dialog's starting value of 1, so the first preview matches what the dialog shows.
    toleranceChange(1);
}

void VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::toleranceChange(int t)
{
    previewGuarded([&] {
        const Model* model = getSourceItem()->getModel();
        // Only a Polyline model is decimated as an open curve; no model, or any other primitive,
        // is treated as closed.
        const bool open = model && model->getProperties().getPrimitive() == Primitive::Polyline;
        Curve<int> curve(getSourceItem()->getVertices(), open);
        curve.detach();
        DouglasPeuckerDecimation<int> decimation;
        decimation.setTolerance(t);
        decimation.apply(curve);
        showPreview(curve, true);
    });
}

bool VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::acceptPreview()
{
    // The limit is 3 for open lines too, and a large tolerance can reduce an open line to its two
    // ends.
    if (getPreviewItem()->getNumVertices() >= 3) return true;
    VxPrompter::warning(getCanvas(), QStringLiteral("Douglas-Peucker decimation"),
                        QStringLiteral("Cannot decimate to less than 3 vertices"));
    return false;
}

} // namespace voxira
