/*
 * Registers every group member onto one fixed target set with an independent iterated rigid fit.
 * It records the group residual statistics before and after all the fits and reports progress per
 * member.
 */
#include "core/registration/TargetShapeSetGroupRegistration.h"

#include "core/foundation/Exception.h"
#include "core/geometry/Shape.h"
#include "core/registration/ShapeSetRigidFit.h"

namespace voxira {

namespace {
const char* const applyWhere = "void TargetShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>&)";
} // namespace

template <class T> TargetShapeSetGroupRegistration<T>::~TargetShapeSetGroupRegistration() = default;

template <class T> void TargetShapeSetGroupRegistration<T>::measure(const ShapeSetGroup<T>& group)
{
    // Both figures first, so that the histories stay parallel when one fails.
    const Vector<T> r = ShapeSetGroupRegistration<T>::residuals(group);
    const T mean = r.mean();
    const T sem = r.sem(r.getSize() >= 2);
    this->meanHistory_.push_back(mean);
    this->semHistory_.push_back(sem);
}

template <class T> void TargetShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>& group)
{
    // Both checks run before any state changes, so a refused apply leaves the rotations,
    // translations and histories as they were.
    if (!target_) throwError<UsageError>(applyWhere, "No target set");
    const int n = group.size();
    for (int i = 1; i < n; ++i)
        if (group.at(i)->references().size() != group.at(0)->references().size())
            throwError<UsageError>(applyWhere, "The members hold different numbers of reference shapes");

    this->rotations_.resize(n);
    this->translations_.resize(n);
    this->notifyStarted("");
    measure(group);
    // Each member is fitted on its own onto the target, so the members do not influence one
    // another; a member that is the target itself keeps the identity.
    for (int i = 0; i < n; ++i) {
        ShapeSetRigidFit<T> fit;
        fit.fit(*group.at(i), *target_);
        this->rotations_[i] = fit.getRotation();
        this->translations_[i] = fit.getTranslation();
        this->notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(n));
    }
    // Each apply adds two entries to each history: one before the fits and one after.
    measure(group);
    this->notifyFinished("");
}

#define VOXIRA_INSTANTIATE_TARGET_SHAPE_SET_GROUP_REGISTRATION(T)                                  \
    template class TargetShapeSetGroupRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_TARGET_SHAPE_SET_GROUP_REGISTRATION)
#undef VOXIRA_INSTANTIATE_TARGET_SHAPE_SET_GROUP_REGISTRATION

} // namespace voxira
