#pragma once

#include <QRect>

#include "core/imaging/WMConverter.h"

namespace voxira {

// The converter of a registration canvas: world = a slice's pixel grid, model = that slice's
// scaled image on the canvas.
class VxWMConverter : public WMConverter {
public:
    VxWMConverter() = default;
    ~VxWMConverter() override;

    // The model rectangle in corner form (right and bottom inclusive).
    QRect getModel() const
    {
        return QRect(QPoint(getModelX(), getModelY()),
                     QPoint(getModelX() + getModelWidth() - 1, getModelY() + getModelHeight() - 1));
    }
};

} // namespace voxira
