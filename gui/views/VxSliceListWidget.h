#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "gui/shell/VxEventClient.h"

class QAction;
class QLabel;
class QListWidget;
class QSlider;

namespace voxira {

class StackSlice;
class VxStack;

// The slices of one stack, the last at the top, with their count above and a slider below
// whose value is the index of the selected slice. Each row is marked "R " when the slice is
// registered and by a white square when it keeps the stack's spacing and calibration. The
// rows follow the insertion and deletion of slices of the stack shown, keeping the selection.
class VxSliceListWidget : public QWidget, private VxEventClient {
    Q_OBJECT

public:
    explicit VxSliceListWidget(QWidget* parent = nullptr);

    void setStack(VxStack& stack);
    // Whether setStack lists the stack's first slice too (true by default).
    void setFirstSliceListed(bool listed) { firstSliceListed_ = listed; }
    void addSlice(StackSlice* slice);
    void removeSlice(StackSlice* slice);
    void clear();
    // Select without emitting selectionChanged().
    void selectSlice(StackSlice* slice);
    std::vector<StackSlice*> getSelectedSlices() const;
    void updateLabel();
    // The entry shows in the context menu of the rows.
    void addContextMenuAction(QAction* action);

    static QString itemText(StackSlice& slice);
    static QIcon itemIcon(StackSlice& slice);

    QListWidget* getListWidget() const { return list_; }
    QSlider* getSlider() const { return slider_; }

signals:
    void selectionChanged();

public slots:
    void currentRowChange(int row);
    void sliderValueChange(int value);

private:
    void stackRegistrationEvent(VxStackRegistrationEvent& event) override;
    void stackSliceSpacingEvent(VxStackSliceSpacingEvent& event) override;
    void stackImageCalibrationEvent(VxStackImageCalibrationEvent& event) override;
    void sliceNameEvent(VxSliceNameEvent& event) override;
    void sliceSpacingEvent(VxSliceSpacingEvent& event) override;
    void sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event) override;
    void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action) override;
    void fillRows(VxStack& stack);
    void refreshSlice(StackSlice* slice);
    void refreshIcons();
    // Whether the list shows the slices of this stack.
    bool showsStack(const VxStack* stack) const;

    QListWidget* list_;
    QLabel* label_;
    QSlider* slider_;
    QPointer<VxStack> stack_;
    bool firstSliceListed_ = true;
};

} // namespace voxira
