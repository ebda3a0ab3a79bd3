#pragma once

#include <QObject>

#include <cstddef>
#include <memory>
#include <string>

#include "core/analysis/SpotExtraction.h"
#include "core/foundation/ProgressMonitor.h"
#include "core/foundation/ProgressSubject.h"
#include "core/foundation/Vector.h"
#include "core/imaging/VoxelMatrix.h"
#include "gui/shell/VxEventClient.h"

namespace voxira {

class Model;
class ModelItem;
class Stack;
class VxSliceEditWidgetCanvas;

// One spot extraction on a stack, from the settings dialog to the new models: the volume of
// one image channel is smoothed, top-hat filtered and weighted by its isotropy, the user picks
// a threshold while the current slice previews it, and the connected components become models
// of the stack. Lives for one run, in the GUI thread; it listens to no event. The computation is
// a SpotExtraction; this host configures it from the settings, shows its progress, stops it
// between steps and adds what it found to the stack.
class VxSpotExtractionProcess : public QObject, public ProgressSubject, public VxEventClient {
    Q_OBJECT

public:
    VxSpotExtractionProcess();
    ~VxSpotExtractionProcess() override;

    // The canvas that shows the threshold preview; not owned.
    void setCanvas(VxSliceEditWidgetCanvas* canvas) { this->canvas = canvas; }

    // The whole operation. Nothing escapes: an error is shown in a critical box and leaves the
    // stack as it was.
    void run(Stack& stack);
    // The filters, the threshold and the labelling of the volume, then addSpots.
    void findSpots(Stack& stack);
    // The threshold dialog with its preview; true when the user chose OK, the volume then
    // holding 0 and 255.
    bool selectThreshold();
    // Turns the labels 1..n of the volume into models and items of the stack.
    void addSpots(int n, Stack& stack);

    // A grey-level ball of radius R: 200 at the centre, lower towards the rim, 0 outside.
    static VoxelMatrix<double> makeSphericalElement(int radius);
    // The first bin where the histogram rises again; 0 when it never does.
    static int initialThreshold(const Vector<unsigned int>& histogram);

    void resizeVolume(VolumeResize<double>& resizer);
    void averageFilter(SumFilter<double>& filter);
    void medianFilter(MedianFilter<double>& filter);
    void gaussianFilter(GaussianFilter<double>& filter);
    void erode(MinFilter<double>& filter);
    void dilate(MaxFilter<double>& filter);
    void erode(VoxelMatrixErosion<double>& filter);
    void dilate(VoxelMatrixDilatation<double>& filter);
    void isotropyFilter(IsotropyFilter<double>& filter);
    // The number of components.
    int labelComponents(ComponentLabelling<double>& labelling);

    VoxelMatrix<double>& getVolume() { return volume; }
    void setVolume(const VoxelMatrix<double>& v) { volume = v; }
    const Vector<int>& getStackSize() const { return stackSize; }
    int getChannel() const { return channel; }
    Model* getPreviewModel() const { return previewModel; }
    ModelItem* getPreviewItem() const { return previewItem; }

public slots:
    void thresholdChanged(int threshold);

protected:
    // The memory the system can give the process now, in bytes; 0 when unknown.
    virtual std::size_t availableMemory() const;

private:
    bool hasMemoryFor(const Stack& stack) const;
    void removePreview();
    // A fresh computation whose status texts reach this process's monitors.
    void renewExtraction();

    // Passes the computation's status texts on as the process's own.
    class StatusRelay : public ProgressMonitor {
    public:
        explicit StatusRelay(ProgressSubject& target) : target_(target) {}
        void subjectProgressed(const std::string& status) override
        {
            target_.notifyProgressed(status);
        }

    private:
        ProgressSubject& target_;
    };

    Vector<int> stackSize;
    VoxelMatrix<double> volume;
    StatusRelay relay{*this};
    std::unique_ptr<SpotExtraction> extraction;
    int channel = 2;
    VxSliceEditWidgetCanvas* canvas = nullptr;
    ModelItem* previewItem = nullptr;
    Model* previewModel = nullptr;
    // What the canvas showed before the threshold dialog, given back afterwards.
    ModelItem* canvasItem = nullptr;
};

} // namespace voxira
