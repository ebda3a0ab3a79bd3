/*
 * Resamples the selected contour. createDialog copies its integer vertices into a float curve that
 * is kept for the whole use. Each count change resamples that float curve, rounds the result to
 * pixels and drops repeated pixels. On OK, a result under 3 vertices is refused with a warning,
 * and endUse frees the float curve.
 */
#include "gui/views/VxSliceEditWidgetMediatorResamplingDelegate.h"

#include <cmath>

#include "core/analysis/CurveResampling.h"
#include "core/geometry/Curve.h"
#include "core/stack/ModelItem.h"
#include "gui/shell/VxPrompter.h"
#include "gui/views/VxCurveResamplingDialog.h"
#include "gui/views/VxImageWidgetCanvas.h"

namespace voxira {

VxSliceEditWidgetMediatorResamplingDelegate::VxSliceEditWidgetMediatorResamplingDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorReshapingDelegate(environment)
{
}

VxSliceEditWidgetMediatorResamplingDelegate::~VxSliceEditWidgetMediatorResamplingDelegate() =
    default;

std::unique_ptr<QDialog> VxSliceEditWidgetMediatorResamplingDelegate::createDialog()
{
    const Vertices<int>& source = getSourceItem()->getVertices();
    const int n = source.size();
    sourceCurve_ = std::make_unique<Curve<float>>(2, n, n > 0 ? n : 1, 100, false);
    // Coordinates are copied one by one, int to float, for both axes.
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
            sourceCurve_->vertex(i)[c] = static_cast<float>(source.vertex(i)[c]);

    auto dialog = std::make_unique<VxCurveResamplingDialog>(
        nullptr, QStringLiteral("Contour resampling"), QStringLiteral("Vertices"));
    dialog->setMinimum(3);
    // The contour length is truncated, e.g. 87.6 gives 87, which caps the count at about one
    // vertex per pixel of length.
    dialog->setMaximum(static_cast<int>(sourceCurve_->length()));
    dialog->setNumVertices(n);
    connect(dialog.get(), &VxCurveResamplingDialog::numVerticesChanged, this,
            &VxSliceEditWidgetMediatorResamplingDelegate::numVerticesChange);
    return dialog;
}

void VxSliceEditWidgetMediatorResamplingDelegate::computeInitialPreview()
{
    numVerticesChange(getSourceItem()->getNumVertices());
}

void VxSliceEditWidgetMediatorResamplingDelegate::numVerticesChange(int m)
{
    previewGuarded([&] {
        Curve<float> result;
        CurveResampling<float>().resample(*sourceCurve_, result, m);
        Vertices<int> vertices(2, m, m, 100);
        int kept = 0;
        for (int i = 0; i < result.size(); ++i) {
            // Rounds half up: 2.5 gives 3 and -2.5 gives -2.
            const int x = static_cast<int>(std::floor(result.vertex(i)[0] + 0.5f));
            const int y = static_cast<int>(std::floor(result.vertex(i)[1] + 0.5f));
            // Only a repeat of the vertex just kept is dropped; the last vertex is not compared
            // with the first.
            if (kept > 0 && vertices.vertex(kept - 1)[0] == x && vertices.vertex(kept - 1)[1] == y)
                continue;
            vertices.vertex(kept)[0] = x;
            vertices.vertex(kept)[1] = y;
            ++kept;
        }
        // Removes the unfilled slots from kept through m - 1, e.g. m = 10 with 8 kept removes
        // slots 8 and 9.
        if (kept < m) vertices.removeVertices(kept, m - 1);
        showPreview(vertices, true);
    });
}

bool VxSliceEditWidgetMediatorResamplingDelegate::acceptPreview()
{
    // Dropped repeats can leave fewer than 3 vertices even when m is at least 3; the warning is
    // shown and nothing is committed.
    if (getPreviewItem()->getNumVertices() >= 3) return true;
    VxPrompter::warning(getCanvas(), QStringLiteral("Contour resampling"),
                        QStringLiteral("Cannot resample to less than 3 vertices"));
    return false;
}

void VxSliceEditWidgetMediatorResamplingDelegate::endUse()
{
    sourceCurve_.reset();
}

} // namespace voxira
