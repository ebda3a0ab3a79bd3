#pragma once

#include <QWidget>

namespace voxira {

class VxAnalysisWindowMediator;
class VxModelAnalysisWidget;
class VxModelItemAnalysisWidget;
class VxSliceAnalysisTable;
class VxStack;

// Tables of measurements of a stack's items, slices and models, filled again after each
// change of its slices and models; the table shown can be copied or saved. Keeps its
// position and size in the settings and deletes itself when closed.
class VxAnalysisWindow : public QWidget {
    Q_OBJECT

public:
    // Builds and shows the window, with empty tables.
    VxAnalysisWindow();
    ~VxAnalysisWindow() override;

    void setStack(VxStack* stack);

    VxAnalysisWindowMediator* getMediator() const { return mediator_; }
    VxModelItemAnalysisWidget* getItemWidget() const { return itemWidget_; }
    VxSliceAnalysisTable* getSliceTable() const { return sliceTable_; }
    VxModelAnalysisWidget* getModelWidget() const { return modelWidget_; }

    static QSize defaultSize();

private:
    VxModelItemAnalysisWidget* itemWidget_;
    VxSliceAnalysisTable* sliceTable_;
    VxModelAnalysisWidget* modelWidget_;
    VxAnalysisWindowMediator* mediator_;
};

} // namespace voxira
