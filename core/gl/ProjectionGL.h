#pragma once

namespace voxira {

// Perspective or orthographic projection of a 3-D viewer, with the perspective strength (a
// larger strength brings the scene closer to the eye).
class ProjectionGL {
public:
    ProjectionGL() = default;

    void setPerspective() { perspective = true; }
    void setOrthographic() { perspective = false; }
    bool isPerspective() const { return perspective; }
    bool isOrthographic() const { return !perspective; }
    void setStrength(float s) { strength = s; }
    float getStrength() const { return strength; }

private:
    bool perspective = true;
    float strength = 1.0f;
};

} // namespace voxira
