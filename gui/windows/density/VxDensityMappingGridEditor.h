#pragma once

#include <QWidget>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/Grid.h"

class QDoubleSpinBox;
class QLabel;

namespace voxira {

// Chooses the resolution of a density map: the grid over the given box, widened to a whole
// number of resolution steps, with its size, the input box and the widened box shown. Every
// new grid announces its widened box.
class VxDensityMappingGridEditor : public QWidget {
    Q_OBJECT

public:
    explicit VxDensityMappingGridEditor(QWidget* parent = nullptr);
    ~VxDensityMappingGridEditor() override;

    float getResolution() const;
    void setResolution(float resolution);
    const BoundingBox<float>& getBoundingBox() const { return box; }
    const Grid<float>& getGrid() const { return grid; }
    void setBoundingBox(const BoundingBox<float>& box);
    // Shows a stored grid; the resolution becomes its first step, or 10 for an invalid grid.
    void setGrid(const Grid<float>& grid);

    QDoubleSpinBox* resolutionBox() const { return resolution; }
    QLabel* gridSizeLabel() const { return gridSize; }
    QLabel* boundingBoxLabel() const { return boxSize; }
    QLabel* correctedLabel() const { return corrected; }

public slots:
    void updateGrid();
    void updateGridDisplay();

signals:
    void boundingBoxChanged(const BoundingBox<float>& box);

private:
    BoundingBox<float> box;
    Grid<float> grid;
    QDoubleSpinBox* resolution;
    QLabel* gridSize;
    QLabel* boxSize;
    QLabel* corrected;
};

} // namespace voxira
