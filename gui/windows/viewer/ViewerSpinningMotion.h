#pragma once

#include "gui/windows/viewer/ViewerMotion.h"

namespace voxira {

// Spins the view about the screen's vertical axis, whatever the current angles.
class ViewerSpinningMotion : public ViewerMotion {
    Q_OBJECT

public:
    ViewerSpinningMotion() = default;

public slots:
    void step() override;
};

} // namespace voxira
