/*
 * Keeps a pose's rotations as floats in a 3-element vector and its shift in a 2-element one, and
 * hands the angles back truncated to int. attach and detach only forward the pose to its owner's
 * list. The standard views are default poses with their three angles set.
 */
#include "core/stack/Pose.h"

#include <climits>
#include <cmath>

#include "core/foundation/Exception.h"
#include "core/stack/PoseOwner.h"

namespace voxira {

namespace {

int truncated(float degrees)
{
    // NaN is checked first because it fails both range comparisons. The bounds catch values a
    // plain cast could not hold: 3e9 gives INT_MAX, while 45.9 and -45.9 truncate to 45 and -45.
    if (std::isnan(degrees)) return 0;
    if (degrees >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (degrees <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(degrees);
}

Pose turned(int x, int y, int z)
{
    Pose pose;
    pose.setRotationX(x);
    pose.setRotationY(y);
    pose.setRotationZ(z);
    return pose;
}

} // namespace

Pose::Pose() : rotation_(3), shift_(2)
{
    rotation_.fill(0.0f);
    shift_.fill(0);
}

void Pose::attach()
{
    if (owner_) owner_->addPose(this);
}

void Pose::detach()
{
    if (owner_) owner_->removePose(this);
}

void Pose::setRotation(const Vector<float>& rotation)
{
    if (rotation.getSize() != 3)
        throwError<SizeError>("void Pose::setRotation(const Vector<float>&)",
                              "Rotation vector does not contain three values as expected");
    for (int i = 0; i < 3; ++i)
        rotation_[i] = rotation[i];
}

int Pose::getRotationX() const
{
    return truncated(rotation_[0]);
}

int Pose::getRotationY() const
{
    return truncated(rotation_[1]);
}

int Pose::getRotationZ() const
{
    return truncated(rotation_[2]);
}

Pose Pose::getStandardPose1()
{
    return turned(0, 180, 0);
}

Pose Pose::getStandardPose2()
{
    return turned(0, 90, 0);
}

Pose Pose::getStandardPose3()
{
    return turned(90, 0, 0);
}

Pose Pose::getRevStandardPose1()
{
    return turned(0, 0, 0);
}

Pose Pose::getRevStandardPose2()
{
    return turned(0, -90, 0);
}

Pose Pose::getRevStandardPose3()
{
    return turned(-90, 0, 0);
}

} // namespace voxira
