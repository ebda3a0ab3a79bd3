#include <climits>
#include <string>

#include "core/filters/Thresholding.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/ScalarFunctions.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxPrompter.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/windows/spots/VxSpotExtractionProcess.h"

namespace voxira {

int VxSpotExtractionProcess::initialThreshold(const Vector<unsigned int>& histogram)
{
    for (int i = 1; i < histogram.getSize(); ++i)
        if (histogram[i - 1] < histogram[i]) return i;
    return 0;
}

bool VxSpotExtractionProcess::selectThreshold()
{
    const Vector<double> range = volume.range();
    const int a = round(range[0]);
    const int b = round(range[1]);
    // A volume without positive values has no bin to rise in.
    const int t0 = b >= 0 && b < INT_MAX ? initialThreshold(volume.histogram(0.0, 1.0, b + 1)) : 0;

    if (canvas) canvasItem = canvas->getEditedItem();
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::Integer;
    request.title = QStringLiteral("Spot extraction");
    request.text = QStringLiteral("Minimum: %1\nMaximum: %2\n\nThreshold:").arg(a).arg(b);
    request.intMinimum = a;
    request.intMaximum = b;
    request.intValue = t0;
    request.intValueChanged = [this](int threshold) { thresholdChanged(threshold); };
    thresholdChanged(t0);
    const VxPromptAnswer answer = VxPrompter::ask(request);

    if (answer.accepted) {
        notifyProgressed(std::string("Thresholding..."));
        Thresholding<double> thresholding;
        thresholding.setThreshold(answer.intValue);
        thresholding.apply(volume);
    }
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
    const int k = stack ? stack->getSliceIndex(&slice) : -1;
    if (k < 0 || k >= volume.getPlanes()) {
        canvas->update();
        return;
    }

    const PixelMatrix<double>& plane = volume[k];
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!(plane(r, c) < threshold)) ++count;
    if (count > 0) {
        Vertices<int> kept(2, count, count, 0);
        int next = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (!(plane(r, c) < threshold)) {
                    Vector<int>& vertex = kept.vertex(next++);
                    vertex[0] = c;
                    vertex[1] = r;
                }
        previewItem = new ModelItem;
        previewItem->setModel(previewModel);
        previewItem->setVertices(kept);
        canvas->setEditedItem(previewItem);
    }
    canvas->update();
}

void VxSpotExtractionProcess::removePreview()
{
    if (canvas && previewItem && canvas->getEditedItem() == previewItem)
        canvas->setEditedItem(canvasItem);
    delete previewItem;
    previewItem = nullptr;
}

} // namespace voxira
