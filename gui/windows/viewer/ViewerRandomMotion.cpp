#include "gui/windows/viewer/ViewerRandomMotion.h"

namespace voxira {

namespace {

// The chance per tick that an axis turns the other way.
constexpr double reversalChance = 0.001;

} // namespace

ViewerRandomMotion::ViewerRandomMotion() : directions(3)
{
    generator.setSeed(-1);
    directions.fill(1);
}

void ViewerRandomMotion::step()
{
    for (int k = 0; k < 3; ++k)
        if (generator.uniform() < reversalChance) directions[k] = -directions[k];
    for (int k = 0; k < 3; ++k) {
        rotation[k] += static_cast<float>(angle * directions[k]);
        if (rotation[k] > 180.0f)
            rotation[k] -= 360.0f;
        else if (rotation[k] < -180.0f)
            rotation[k] += 360.0f;
    }
    emit rotationChanged(rotation);
}

} // namespace voxira
