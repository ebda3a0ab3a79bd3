#pragma once

#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/ProgressSubject.h"
#include "core/foundation/Vector.h"
#include "core/linalg/SquareMatrix.h"
#include "core/registration/ShapeSetGroup.h"

namespace voxira {

// The base of the registrations that move every member of a shape-set group rigidly so that
// the members' reference shapes overlap. After apply, a vertex x of member i as it was when
// apply began sits at rotations[i] x + translations[i]; the histories hold the mean and the
// standard error of the group residuals at each measurement, oldest first.
template <class T> class ShapeSetGroupRegistration : public ProgressSubject {
public:
    ShapeSetGroupRegistration() = default;
    ~ShapeSetGroupRegistration() override;

    virtual void apply(ShapeSetGroup<T>& group) = 0;

    // For every member pair i < j in the order (0, 1), (0, 2), ..., (1, 2), ..., the RMS
    // distance of each reference shape of member i to the reference shape of member j at the
    // same index. SizeError when member j holds fewer references than member i; the errors
    // of the distances pass through.
    static Vector<T> residuals(const ShapeSetGroup<T>& group);

    void getHistories(std::vector<T>& means, std::vector<T>& standardErrors) const
    {
        means = meanHistory_;
        standardErrors = semHistory_;
    }
    const std::vector<SquareMatrix<T>>& getRotations() const { return rotations_; }
    const std::vector<Vector<T>>& getTranslations() const { return translations_; }
    const std::vector<T>& getMeanHistory() const { return meanHistory_; }

protected:
    std::vector<SquareMatrix<T>> rotations_;
    std::vector<Vector<T>> translations_;
    std::vector<T> meanHistory_;
    std::vector<T> semHistory_;
};

#define VOXIRA_EXTERN_SHAPE_SET_GROUP_REGISTRATION(T)                                              \
    extern template class ShapeSetGroupRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SHAPE_SET_GROUP_REGISTRATION)
#undef VOXIRA_EXTERN_SHAPE_SET_GROUP_REGISTRATION

} // namespace voxira
