#pragma once

#include <QMetaType>
#include <QObject>

#include <memory>
#include <string>

#include "core/stack/Stack.h"
#include "core/stack/StackReconstruction.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxEventClient.h"

namespace voxira {

class VxActionHistory;
class VxImageServer;

// An open stack: the document, the file it belongs to, whether it differs from that file,
// its reconstruction for the 3-D views, its image server and its undo history. It marks
// itself modified when an event reports a change to its own data.
class VxStack : public QObject, public Stack, public VxEventClient {
    Q_OBJECT

public:
    VxStack();
    ~VxStack() override;

    const std::string& getFileName() const { return fileName_; }
    // Sends a file-name event when the name changes.
    void setFileName(const std::string& fileName);
    bool isModified() const { return modified_; }
    // Sends a modify event every time.
    void setModified(bool modified);
    // Held by a registration window; kept here for the windows, never read by the stack.
    bool isBeingRegistered() const { return beingRegistered_; }
    void setBeingRegistered(bool registered) { beingRegistered_ = registered; }

    // Writes the stack to the path; on success it is unmodified and belongs to that file.
    // On failure nothing changes, neither here nor in the file, and `reason`, when given,
    // receives the system's reason where one is known.
    bool save(const std::string& fileName, std::string* reason = nullptr);

    void updateReconstruction();
    StackReconstruction<float>& getReconstruction() { return reconstruction_; }
    VxImageServer* getImageServer() const { return imageServer_.get(); }
    VxActionHistory* getActionHistory() const { return actionHistory_.get(); }

    void stackNameEvent(VxStackNameEvent& event) override;
    void stackSliceSpacingEvent(VxStackSliceSpacingEvent& event) override;
    void stackImageCalibrationEvent(VxStackImageCalibrationEvent& event) override;
    void sliceAnnotationEvent(VxSliceAnnotationEvent& event) override;
    void sliceNameEvent(VxSliceNameEvent& event) override;
    void sliceSpacingEvent(VxSliceSpacingEvent& event) override;
    void sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event) override;
    // A slice of this stack came or went (also by undo and redo).
    void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action) override;
    void modelCreateEvent(VxModelCreateEvent& event) override;
    void modelDeleteEvent(VxModelDeleteEvent& event) override;
    void modelItemCreateEvent(VxModelItemCreateEvent& event) override;
    void modelItemDeleteEvent(VxModelItemDeleteEvent& event) override;
    void modelItemVertexEvent(VxModelItemVertexEvent& event) override;
    void modelItemAttributeEvent(VxModelItemAttributeEvent& event) override;
    void modelItemConvertEvent(VxModelItemConvertEvent& event) override;
    // A pose of this stack created or deleted.
    void poseEvent(VxPoseEvent& event) override;

private:
    bool ownsSlice(const StackSlice* slice) const;
    bool ownsItem(const ModelItem* item) const;

    std::string fileName_;
    bool modified_ = false;
    bool beingRegistered_ = false;
    StackReconstruction<float> reconstruction_;
    std::unique_ptr<VxImageServer> imageServer_;
    std::unique_ptr<VxActionHistory> actionHistory_;
};

} // namespace voxira

// Item data of the stack and slice lists; also known under the names "VxStack*" and
// "StackSlice*".
Q_DECLARE_METATYPE(voxira::StackSlice*)
