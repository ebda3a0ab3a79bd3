/*
 * Smooths the selected contour through a dialog whose fidelity and number of descriptors drive
 * each other. A change of either value recomputes the preview from a fresh copy of the source
 * contour and writes the resulting other value back into the dialog. The dialog opens at fidelity
 * 100 and at half the vertex count, and the first preview uses that same half. The contour stays
 * visible under the preview.
 */
#include "gui/views/VxSliceEditWidgetMediatorFourierDelegate.h"

#include "core/analysis/FourierCurveSmoothing.h"
#include "core/geometry/Curve.h"
#include "core/stack/ModelItem.h"
#include "gui/views/VxFourierDialog.h"

namespace voxira {

namespace {

// The source contour, closed, on a vertex store of its own.
Curve<int> fourierSourceCurve(const ModelItem& item)
{
    Curve<int> curve(item.getVertices(), false);
    // Smoothing leaves its result in the curve, which is then shown, so detaching keeps those
    // writes off the item's own vertices.
    curve.detach();
    return curve;
}

} // namespace

VxSliceEditWidgetMediatorFourierDelegate::VxSliceEditWidgetMediatorFourierDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorReshapingDelegate(environment)
{
}

VxSliceEditWidgetMediatorFourierDelegate::~VxSliceEditWidgetMediatorFourierDelegate() = default;

std::unique_ptr<QDialog> VxSliceEditWidgetMediatorFourierDelegate::createDialog()
{
    // Integer half of the vertex count, e.g. 101 vertices give 50. fidelityChange passes the same
    // half again as the second argument.
    const int half = getSourceItem()->getNumVertices() / 2;
    auto dialog = std::make_unique<VxFourierDialog>(nullptr);
    dialog->setFidelity(100);
    dialog->setNumDescriptors(half, half);
    connect(dialog.get(), &VxFourierDialog::fidelityChanged, this,
            &VxSliceEditWidgetMediatorFourierDelegate::fidelityChange);
    connect(dialog.get(), &VxFourierDialog::numDescriptorsChanged, this,
            &VxSliceEditWidgetMediatorFourierDelegate::numDescriptorsChange);
    // A raw pointer is kept so the slots can update the other control; ownership passes to the
    // caller with the returned pointer.
    dialog_ = dialog.get();
    return dialog;
}

void VxSliceEditWidgetMediatorFourierDelegate::computeInitialPreview()
{
    numDescriptorsChange(getSourceItem()->getNumVertices() / 2);
}

void VxSliceEditWidgetMediatorFourierDelegate::fidelityChange(int f)
{
    previewGuarded([&] {
        Curve<int> curve = fourierSourceCurve(*getSourceItem());
        const int k =
            FourierCurveSmoothing<int>::smoothByFidelity(curve, static_cast<float>(f) / 100.0f);
        const int half = getSourceItem()->getNumVertices() / 2;
        // Null once endUse has run.
        if (dialog_) dialog_->setNumDescriptors(k, half);
        showPreview(curve, false);
    });
}

void VxSliceEditWidgetMediatorFourierDelegate::numDescriptorsChange(int k)
{
    previewGuarded([&] {
        Curve<int> curve = fourierSourceCurve(*getSourceItem());
        const float fidelity = FourierCurveSmoothing<int>::smoothByNumDescriptors(curve, k);
        // The fraction goes back to percent, truncated: 0.857 gives 85.
        if (dialog_) dialog_->setFidelity(static_cast<int>(fidelity * 100.0f));
        showPreview(curve, false);
    });
}

void VxSliceEditWidgetMediatorFourierDelegate::endUse()
{
    dialog_ = nullptr;
}

} // namespace voxira
