#pragma once

#include <string>

#include "core/foundation/Vector.h"

namespace voxira {

class PoseOwner;

// A named viewpoint of the 3-D rendering of a stack: rotations about x, y and z in degrees,
// a shift of the view, a zoom and three light intensities.
class Pose {
public:
    // Empty name, no owner, rotation (0, 0, 0), shift (0, 0), zoom 100, lights 0.
    Pose();

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // The owner is not owned; attach() lists the pose there.
    void setOwner(PoseOwner* owner) { owner_ = owner; }
    PoseOwner* getOwner() const { return owner_; }
    // Appends the pose to its owner's list (again when it is listed already). Nothing
    // without an owner.
    void attach();
    // Takes the first entry of the pose off its owner's list; the pose is not deleted.
    // Nothing without an owner.
    void detach();

    // Whole degrees, stored as floats.
    void setRotationX(int degrees) { rotation_[0] = static_cast<float>(degrees); }
    void setRotationY(int degrees) { rotation_[1] = static_cast<float>(degrees); }
    void setRotationZ(int degrees) { rotation_[2] = static_cast<float>(degrees); }
    // The stored angle truncated toward zero (NaN gives 0, angles beyond int are clamped).
    int getRotationX() const;
    int getRotationY() const;
    int getRotationZ() const;
    // Copies the three components; SizeError, the pose unchanged, for another size.
    void setRotation(const Vector<float>& rotation);
    const Vector<float>& getRotation() const { return rotation_; }

    void setShiftX(int shift) { shift_[0] = shift; }
    void setShiftY(int shift) { shift_[1] = shift; }
    int getShiftX() const { return shift_[0]; }
    int getShiftY() const { return shift_[1]; }
    const Vector<int>& getShift() const { return shift_; }

    void setZoom(int zoom) { zoom_ = zoom; }
    int getZoom() const { return zoom_; }
    void setAmbientLight(int light) { ambientLight_ = light; }
    int getAmbientLight() const { return ambientLight_; }
    void setDiffuseLight(int light) { diffuseLight_ = light; }
    int getDiffuseLight() const { return diffuseLight_; }
    void setSpecularLight(int light) { specularLight_ = light; }
    int getSpecularLight() const { return specularLight_; }

    // Default poses turned to the standard views: (0, 180, 0), (0, 90, 0), (90, 0, 0) and
    // the reverse views (0, 0, 0), (0, -90, 0), (-90, 0, 0).
    static Pose getStandardPose1();
    static Pose getStandardPose2();
    static Pose getStandardPose3();
    static Pose getRevStandardPose1();
    static Pose getRevStandardPose2();
    static Pose getRevStandardPose3();

private:
    std::string name_;
    PoseOwner* owner_ = nullptr;
    Vector<float> rotation_;
    Vector<int> shift_;
    int zoom_ = 100;
    int ambientLight_ = 0;
    int diffuseLight_ = 0;
    int specularLight_ = 0;
};

} // namespace voxira
