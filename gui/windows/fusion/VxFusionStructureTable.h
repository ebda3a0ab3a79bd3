#pragma once

#include <QTableWidget>

#include <vector>

#include "gui/windows/fusion/VxFusionSurfaceStructure.h"

namespace voxira {

// One row per surface structure: name with the reference check box, width, height and error.
// The rows refer to records they do not own. Edits are checked against the limits (width
// 2..1000, height 3..1000, error above 0); a refused edit puts the stored value back. The
// table's own writes are made with its signals blocked, so only the user's edits are seen.
class VxFusionStructureTable : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int minWidth = 2;
    static constexpr int minHeight = 3;
    static constexpr int maxSize = 1000;

    explicit VxFusionStructureTable(QWidget* parent = nullptr);

    void addStructure(VxFusionSurfaceStructure<float>& structure);
    // Rewrites every row of the structure from the record.
    void updateStructure(VxFusionSurfaceStructure<float>& structure);
    // The structures of the selected rows, in the order Qt reports the selection.
    std::vector<VxFusionSurfaceStructure<float>*> getSelectedStructures() const;

    // The structure a row refers to; null for a row without one.
    VxFusionSurfaceStructure<float>* structureAt(int row) const;

public slots:
    void cellChange(int row, int column);

signals:
    void referenceFlagChanged(VxFusionSurfaceStructure<float>& structure);
    void resamplingValuesChanged(VxFusionSurfaceStructure<float>& structure);
    void resamplingErrorChanged(VxFusionSurfaceStructure<float>& structure);

private:
    void writeRow(int row, const VxFusionSurfaceStructure<float>& structure);
};

} // namespace voxira
