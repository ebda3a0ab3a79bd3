#pragma once

#include <QScrollArea>

#include <vector>

#include "core/foundation/ProgressSubject.h"
#include "gui/shell/CanvasMode.h"
#include "gui/shell/VxEventClient.h"

namespace voxira {

class Slice;
class StackSlice;
class VxPanoramaItem;
class VxStack;

// Every slice of the current stack as a thumbnail, in rows that wrap to the panorama's
// width. A click on a thumbnail selects its slice (sliceSelected), a double click or Return
// activates it (sliceActivated), Escape deactivates it (sliceDeactivated). While hidden it
// only records a new stack or slice and does the work when shown. Thumbnails are reused:
// the item list only grows, and a smaller stack hides the surplus. Building the items is
// reported as progress.
class VxPanorama : public QScrollArea, public VxEventClient, public ProgressSubject {
    Q_OBJECT
public:
    explicit VxPanorama(QWidget* parent = nullptr);
    ~VxPanorama() override;

    // The owner's forms: a null stack clears the panorama, a null slice is forgotten.
    void setStack(VxStack* stack);
    void setSlice(StackSlice* slice);
    // Rebuilds the thumbnails of the stack after slices came or went (when shown, if hidden).
    void reload();

    VxStack* getStack() const { return stack_; }
    Slice* getSlice() const { return slice_; }
    int getThumbnailSize() const { return thumbnailSize_; }
    CanvasMode getCanvasMode() const { return mode_; }
    VxPanoramaItem* getSelectedItem() const { return selected_; }

    void stackSliceSpacingEvent(VxStackSliceSpacingEvent& event) override;
    void sliceNameEvent(VxSliceNameEvent& event) override;
    void preferencesEvent(VxPreferencesEvent& event) override;

signals:
    void sliceSelected(StackSlice& slice);
    void sliceActivated(StackSlice& slice);
    void sliceDeactivated(StackSlice& slice);

public slots:
    // The pending rebuild, then the pending selection, then visible.
    void show();
    void clear();
    void setStack(VxStack& stack);
    void setSlice(Slice& slice);
    void setCanvasMode(CanvasMode mode);
    void selectItem(VxPanoramaItem& item);
    void activateItem(VxPanoramaItem& item);
    void deactivateItem(VxPanoramaItem& item);
    void ensureItemVisible(VxPanoramaItem* item);
    void increaseThumbnailSize();
    void decreaseThumbnailSize();
    void setThumbnailSize(int size);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Shown with its window: the work recorded while hidden is done.
    void showEvent(QShowEvent* event) override;

private:
    int sliceCount() const;
    void buildItems();
    void updateCanvasSize();
    void placeItems();
    void refreshItems();
    void rebuild();
    void selectCurrentSlice();
    void runPending();

    std::vector<VxPanoramaItem*> items_;
    VxPanoramaItem* selected_ = nullptr;
    QWidget* inner_;
    int spacing_ = 10;
    int thumbnailSize_ = 256;
    CanvasMode mode_ = CanvasModeImagesAndItems;
    VxStack* stack_ = nullptr;
    Slice* slice_ = nullptr;
    bool rebuildPending_ = false;
    bool selectionPending_ = false;
};

} // namespace voxira
