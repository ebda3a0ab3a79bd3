#pragma once

#include <QWidget>

namespace voxira {

class VxModelAnalysisTable;
class VxStack;

// The model tables of closed surfaces, open surfaces and point clouds, one inner tab each.
class VxModelAnalysisWidget : public QWidget {
    Q_OBJECT

public:
    explicit VxModelAnalysisWidget(QWidget* parent);

    void setStack(VxStack* stack);
    // Act on the table of the inner tab shown.
    void copySelection();
    void saveCurrentSheet();

    VxModelAnalysisTable* getClosedSurfaceTable() const { return closedSurfaceTable_; }
    VxModelAnalysisTable* getOpenSurfaceTable() const { return openSurfaceTable_; }
    VxModelAnalysisTable* getPointCloudTable() const { return pointCloudTable_; }

private:
    VxModelAnalysisTable* closedSurfaceTable_;
    VxModelAnalysisTable* openSurfaceTable_;
    VxModelAnalysisTable* pointCloudTable_;
};

} // namespace voxira
