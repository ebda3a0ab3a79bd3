#pragma once

#include <QPixmap>
#include <QTableWidget>

#include <vector>

#include "core/geometry/Shape.h"
#include "core/gl/ShapePainterAttributesGL.h"
#include "gui/windows/viewer/VxFusionShapeViewerPainterGL.h"

namespace voxira {

// One row per fusion shape painter: a colour swatch with the shape's name, and the stack
// name. Column 0 carries the painter pointer; the table owns no painter. Nothing is editable.
class VxFusionWindowShapeTable : public QTableWidget {
    Q_OBJECT

public:
    explicit VxFusionWindowShapeTable(QWidget* parent = nullptr);

    // Line spacing of the default painter font, less 4.
    static int defaultIconSize();
    int getIconSize() const { return iconSize; }

    // A swatch of the attributes' colour with a one-pixel black outline.
    QPixmap makeIcon(const ShapePainterAttributesGL& attributes) const;

    // Leaves sorting off: the caller switches it on after the last row.
    void addShapePainter(VxFusionShapeViewerPainterGL* painter);
    void removeAllRows();
    // Redraws the swatch of a column-0 item from its painter's attributes and selects it.
    void updateIcon(QTableWidgetItem* item);

    // The shapes of the selected rows, in the order of the selected items.
    std::vector<voxira::Shape<float>*> getSelectedShapes() const;

private:
    const int iconSize;
};

} // namespace voxira
