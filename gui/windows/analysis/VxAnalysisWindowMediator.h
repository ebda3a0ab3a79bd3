#pragma once

#include <QObject>

namespace voxira {

class VxModelAnalysisWidget;
class VxModelItemAnalysisWidget;
class VxSliceAnalysisTable;
class VxStack;

// Hands the stack to the three pages of an analysis window and runs copy and save on the
// page shown.
class VxAnalysisWindowMediator : public QObject {
    Q_OBJECT

public:
    VxAnalysisWindowMediator();

    void setItemAnalysisWidget(VxModelItemAnalysisWidget* widget) { itemWidget_ = widget; }
    void setSliceAnalysisTable(VxSliceAnalysisTable* table) { sliceTable_ = table; }
    void setModelAnalysisWidget(VxModelAnalysisWidget* widget) { modelWidget_ = widget; }
    // When the stack is destroyed the item page empties; the other pages keep their texts.
    void setStack(VxStack* stack);

public slots:
    void copySelection();
    void saveCurrentSheet();

private slots:
    void stackDestroyed();

private:
    VxModelItemAnalysisWidget* itemWidget_ = nullptr;
    VxSliceAnalysisTable* sliceTable_ = nullptr;
    VxModelAnalysisWidget* modelWidget_ = nullptr;
};

} // namespace voxira
