#pragma once

#include <QObject>
#include <QPointer>

#include "gui/shell/VxEventClient.h"

namespace voxira {

class ModelItem;
class StackSlice;
class VxModelAnalysisWidget;
class VxModelItemAnalysisWidget;
class VxSliceAnalysisTable;
class VxStack;

// Hands the stack to the three pages of an analysis window, fills them again after the
// slices or models of the stack changed (as announced on the event bus, undo and redo
// included), and runs copy and save on the page shown. The pages are filled once the events
// of a change have all arrived, not in the middle of an operation.
class VxAnalysisWindowMediator : public QObject, public VxEventClient {
    Q_OBJECT

public:
    VxAnalysisWindowMediator();
    ~VxAnalysisWindowMediator() override;

    void setItemAnalysisWidget(VxModelItemAnalysisWidget* widget) { itemWidget_ = widget; }
    void setSliceAnalysisTable(VxSliceAnalysisTable* table) { sliceTable_ = table; }
    void setModelAnalysisWidget(VxModelAnalysisWidget* widget) { modelWidget_ = widget; }
    // When the stack is destroyed the item page empties; the other pages keep their texts.
    void setStack(VxStack* stack);

    // Whether the pages wait to be filled again.
    bool isRefreshPending() const { return refreshPending_; }

    void stackRegistrationEvent(VxStackRegistrationEvent& event) override;
    void stackSliceSpacingEvent(VxStackSliceSpacingEvent& event) override;
    void stackImageCalibrationEvent(VxStackImageCalibrationEvent& event) override;
    void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action) override;
    void sliceNameEvent(VxSliceNameEvent& event) override;
    void sliceSpacingEvent(VxSliceSpacingEvent& event) override;
    void sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event) override;
    void modelCreateEvent(VxModelCreateEvent& event) override;
    void modelDeleteEvent(VxModelDeleteEvent& event) override;
    void modelPropertiesEvent(VxModelPropertiesEvent& event) override;
    void modelItemCreateEvent(VxModelItemCreateEvent& event) override;
    void modelItemDeleteEvent(VxModelItemDeleteEvent& event) override;
    void modelItemVertexEvent(VxModelItemVertexEvent& event) override;
    void modelItemConvertEvent(VxModelItemConvertEvent& event) override;

public slots:
    void copySelection();
    void saveCurrentSheet();
    // Fills the three pages from the stack as it is now.
    void refresh();

private slots:
    void stackDestroyed();

private:
    bool showsSlice(const StackSlice* slice) const;
    bool showsItem(const ModelItem* item) const;
    // One refresh for every change announced before control returns to the event loop.
    void scheduleRefresh();

    VxModelItemAnalysisWidget* itemWidget_ = nullptr;
    VxSliceAnalysisTable* sliceTable_ = nullptr;
    VxModelAnalysisWidget* modelWidget_ = nullptr;
    QPointer<VxStack> stack_;
    bool refreshPending_ = false;
};

} // namespace voxira
