#pragma once

namespace voxira {

// The registration of a slice onto the previous one: an integer shift of the slice image in
// pixels and a rotation angle in degrees. The record only stores them; a new one is the
// identity.
class SliceTransform {
public:
    SliceTransform() = default;

    int getShiftX() const { return shiftX_; }
    int getShiftY() const { return shiftY_; }
    float getAngle() const { return angle_; }
    void setShiftX(int shift) { shiftX_ = shift; }
    void setShiftY(int shift) { shiftY_ = shift; }
    // Stored as given, not normalised.
    void setAngle(float degrees) { angle_ = degrees; }

    // Both shifts 0 and an angle that compares equal to 0 (-0 included).
    bool isIdentity() const;
    // A shift differs or the angles do not compare equal (a NaN angle differs from all).
    bool operator!=(const SliceTransform& other) const;

private:
    int shiftX_ = 0;
    int shiftY_ = 0;
    float angle_ = 0;
};

} // namespace voxira
