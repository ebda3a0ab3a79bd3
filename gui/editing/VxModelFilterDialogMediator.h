#pragma once

#include <QObject>

#include <vector>

#include "gui/shell/VxEventClient.h"

class QButtonGroup;
class QPushButton;

namespace voxira {

class ModelFilter;
class ModelItem;
class VxHistoryStep;
class VxModelFilterDialog;
class VxModelListWidget;
class VxStack;

// Runs the filter dialog. "Apply" removes, in one step of the stack's history and one event
// batch, the processed models that the reference does not meet (choice 0) or the points of
// the processed items outside the reference's contours of their slice (choice 1); a failure
// takes the whole press back. It reacts to no event.
class VxModelFilterDialogMediator : public QObject, public VxEventClient {
    Q_OBJECT

public:
    explicit VxModelFilterDialogMediator(VxModelFilterDialog* dialog);
    ~VxModelFilterDialogMediator() override;

    // The reference list is switched to single selection.
    void setLists(VxModelListWidget* reference, VxModelListWidget* process);
    void setRemovalGroup(QButtonGroup* group);
    // "Apply" starts disabled.
    void setButtons(QPushButton* apply, QPushButton* close);
    void setStack(VxStack* stack);
    // The Polygon models as references, every model to process; nothing selected.
    void updateLists();

public slots:
    void modelSelectionChange();
    void apply();
    void cancel();

private:
    void applyFilter();
    void removeModels(VxHistoryStep& step, const ModelFilter& filter);
    void removePoints(VxHistoryStep& step, const ModelFilter& filter);
    void filterItem(VxHistoryStep& step, const std::vector<const ModelItem*>& references,
                    ModelItem* item);

    VxStack* stack_ = nullptr;
    VxModelFilterDialog* dialog_;
    VxModelListWidget* referenceList_ = nullptr;
    VxModelListWidget* processList_ = nullptr;
    QButtonGroup* removal_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace voxira
