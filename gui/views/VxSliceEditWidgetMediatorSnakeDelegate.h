#pragma once

#include <memory>
#include <string>

#include "core/analysis/Snake.h"
#include "core/analysis/SnakeDriver.h"
#include "core/foundation/ProgressProxy.h"
#include "core/geometry/Curve.h"
#include "core/imaging/PixelMatrix.h"
#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

class ModelItem;
class StackSlice;
class VxActionHistory;
class VxSnakeConfig;

// Fits an active contour to the slice image from the selected closed contour and adds the
// result as a new item of the same model, on this slice or over a range of slices. One
// activation is one run and one undo step. Progress goes to the delegate's monitors; during
// a single-slice run the preview is redrawn and pending events are processed every 5
// iterations, which is how "Cancel" reaches the run.
class VxSliceEditWidgetMediatorSnakeDelegate : public VxSliceEditWidgetMediatorDelegate,
                                               public ProgressProxy {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorSnakeDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorSnakeDelegate() override;

    void deactivate() override;

    // Kept from one run to the next.
    const VxSnakeConfig& getConfig() const { return *config_; }
    ModelItem* getSourceItem() const { return sourceItem_; }
    const PixelMatrix<float>& getImage() const { return image_; }

    using ProgressProxy::subjectProgressed;
    // The driver's status texts are not relayed.
    void subjectProgressed(const std::string& status) override;
    void subjectProgressed(unsigned int done, unsigned int total) override;

public slots:
    // Runs once and ends with the delegate inactive.
    void activate() override;
    // Stops a run under way; nothing otherwise.
    void cancel() override;

protected:
    // Reads the slice's image afresh into the float matrix, reduced by the scale.
    virtual void loadImage(StackSlice& slice);
    // Fits the snake from contour on the slice; on success the contour becomes the result
    // and the slice gets a new item.
    virtual void runOnSlice(StackSlice& slice, Curve<float>& contour);

private:
    bool configure();
    void runOnSlices(const Curve<float>& contour);
    void updateItem();
    // Leaves the step open or closed, never half-done; returns the report of an error that
    // aborted it, empty otherwise.
    QString run();
    void discardCurrentItem();

    ModelItem* sourceItem_ = nullptr;
    std::unique_ptr<ModelItem> currentItem_;
    PixelMatrix<float> image_;
    VxSnakeConfig* config_;
    SnakeDriver<float, float> driver_;
    Snake<float> snake_;
    VxActionHistory* history_ = nullptr;
};

} // namespace voxira
