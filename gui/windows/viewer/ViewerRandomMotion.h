#pragma once

#include "core/linalg/RandomGenerator.h"
#include "gui/windows/viewer/ViewerMotion.h"

namespace voxira {

// Tumbles the view about all three Euler axes, reversing an axis now and then at random.
class ViewerRandomMotion : public ViewerMotion {
    Q_OBJECT

public:
    ViewerRandomMotion();

    // For a repeatable tumble; the generator starts seeded from the clock.
    void setSeed(int seed) { generator.setSeed(seed); }
    const Vector<int>& getDirections() const { return directions; }

public slots:
    void step() override;

private:
    RandomGenerator generator;
    Vector<int> directions;
};

} // namespace voxira
