/*
 * Lets the user choose the spot extraction threshold with a live preview. selectThreshold asks for
 * an integer in the volume's range; each value shown replaces a preview item on the canvas with
 * the pixels, in the displayed slice's plane, that reach the threshold. The canvas's own edited
 * item is saved in canvasItem before the prompt and restored by removePreview, which every preview
 * change and the end of the prompt go through. Only an accepted answer thresholds the volume.
 */
#include <memory>
#include <string>

#include "core/geometry/Vertices.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxPrompter.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/windows/spots/VxSpotExtractionProcess.h"

namespace voxira {

int VxSpotExtractionProcess::initialThreshold(const Vector<unsigned int>& histogram)
{
    return SpotExtraction::initialThreshold(histogram);
}

bool VxSpotExtractionProcess::selectThreshold()
{
    const SpotExtraction::ThresholdRange range = SpotExtraction::thresholdRange(volume);
    const int a = range.minimum;
    const int b = range.maximum;
    const int t0 = range.initial;

    // Saved so that removePreview can hand the canvas back its own item once the preview is gone.
    if (canvas) canvasItem = canvas->getEditedItem();
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::Integer;
    request.title = QStringLiteral("Spot extraction");
    request.text = QStringLiteral("Minimum: %1\nMaximum: %2\n\nThreshold:").arg(a).arg(b);
    request.intMinimum = a;
    request.intMaximum = b;
    request.intValue = t0;
    request.intValueChanged = [this](int threshold) { thresholdChanged(threshold); };
    // Drawn once by hand so that the preview matches the starting value before the user changes
    // anything.
    thresholdChanged(t0);
    const VxPromptAnswer answer = VxPrompter::ask(request);

    // A cancelled prompt leaves the extraction untouched, but the preview is removed either way.
    if (answer.accepted) extraction->threshold(answer.intValue, volume);
    removePreview();
    canvasItem = nullptr;
    // The dots must not stay on the screen until the next redraw.
    if (canvas) canvas->update();
    return answer.accepted;
}

void VxSpotExtractionProcess::thresholdChanged(int threshold)
{
    removePreview();
    // Without a slice on the canvas there is nothing to preview on.
    if (!canvas || !canvas->hasSlice()) return;
    const StackSlice& slice = canvas->getSlice();
    const Stack* stack = slice.getStack();
    // A slice outside any stack gets -1, which the range check below treats like a slice without a
    // plane.
    const int k = stack ? stack->getSliceIndex(&slice) : -1;
    // Plane k of the volume belongs to slice k; slices past the last plane get no preview, only a
    // redraw that clears the old one.
    if (k < 0 || k >= volume.getPlanes()) {
        canvas->update();
        return;
    }

    const std::unique_ptr<Vertices<int>> kept = SpotExtraction::pixelsAtLeast(volume[k], threshold);
    // When no vertices come back, no preview item is made and the canvas keeps the item restored
    // by removePreview.
    if (kept) {
        // Owned here until removePreview deletes it; the canvas only points at it.
        previewItem = new ModelItem;
        previewItem->setModel(previewModel);
        previewItem->setVertices(*kept);
        canvas->setEditedItem(previewItem);
    }
    canvas->update();
}

void VxSpotExtractionProcess::removePreview()
{
    // The saved item is put back only while the canvas still shows the preview, so an item the
    // canvas switched to in the meantime is not replaced.
    if (canvas && previewItem && canvas->getEditedItem() == previewItem)
        canvas->setEditedItem(canvasItem);
    delete previewItem;
    previewItem = nullptr;
}

} // namespace voxira
