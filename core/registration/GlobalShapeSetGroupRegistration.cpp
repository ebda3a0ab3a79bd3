/*
 * Implements the group registration declared with its class. apply checks the group's shape before
 * anything moves, then run reorders members' references to match, resets each member's accumulated
 * pose to identity and zero, and loops over passes. In each pass, every member is matched and
 * rigidly fitted onto the average of the others, and the fit is composed onto its pose. The mean
 * and SEM of the residuals are recorded once before the first pass and after every pass. These
 * histories and the per-member rotations and translations are the state that callers read
 * afterwards.
 */
#include "core/registration/GlobalShapeSetGroupRegistration.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/geometry/Shape.h"
#include "core/geometry/VertexStack.h"
#include "core/registration/ResidualConvergence.h"
#include "core/registration/ShapeSetRigidFit.h"

namespace voxira {

namespace {
const char* const applyWhere = "void GlobalShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>&)";
// The shape-file type code of a closed quadrangular mesh.
constexpr int closedQuadMeshType = 4;
} // namespace

template <class T> GlobalShapeSetGroupRegistration<T>::~GlobalShapeSetGroupRegistration() = default;

template <class T> void GlobalShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>& group)
{
    // Checked first, so run can rely on members 0 and 1 existing.
    if (group.size() < 2) throwError<UsageError>(applyWhere, "The group holds fewer than two members");
    // Member 0's reference count is the count every member must have.
    const int references = group.at(0)->references().size();
    for (int i = 0; i < group.size(); ++i) {
        const ShapeSet<T> view = group.at(i)->references();
        if (!view.allOfType(closedQuadMeshType))
            throwError<UsageError>(applyWhere, "At least some references are not quadrangular surfaces");
        if (view.size() != references)
            throwError<UsageError>(applyWhere, "The members hold different numbers of reference shapes");
    }
    run(group);
}

template <class T> void GlobalShapeSetGroupRegistration<T>::run(ShapeSetGroup<T>& group)
{
    const int n = group.size();
    // A progress window: for n = 5 it is ceil(2.236) + 3 = 6 passes.
    const int horizon = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))) + 3;
    this->notifyStarted("");

    // Members 2 on are re-indexed onto member 1; member 0 meets the average first.
    {
        const ShapeSet<T> anchor = group.at(1)->references();
        for (int i = 2; i < n; ++i) {
            ShapeSet<T> view = group.at(i)->references();
            view.findMatch(anchor);
        }
    }

    // One pose per member, each set to identity and zero in the loop below.
    this->rotations_.resize(n);
    this->translations_.resize(n);
    // The views share the members' shapes, so residuals and averages see their current places.
    std::vector<std::unique_ptr<ShapeSet<T>>> views;
    ShapeSetGroup<T> referenceGroup;
    for (int i = 0; i < n; ++i) {
        views.push_back(std::make_unique<ShapeSet<T>>(group.at(i)->references()));
        referenceGroup.add(views.back().get());
        const int d = views.back()->at(0)->dimension();
        this->rotations_[i].setIdentity(d);
        this->translations_[i].setSize(d);
        this->translations_[i].setZeros();
    }

    // The largest coordinate scale over all members is the yardstick handed to residualSettled.
    T scale = T(0);
    for (const auto& view : views)
        scale = std::max(scale, coordinateScale<T>(view->toVertexStack()));
    Vector<T> r = ShapeSetGroupRegistration<T>::residuals(referenceGroup);
    this->meanHistory_.clear();
    this->semHistory_.clear();
    T m = r.mean();
    this->meanHistory_.push_back(m);
    // The flag passed to sem is whether at least two residuals exist.
    this->semHistory_.push_back(r.sem(r.getSize() >= 2));

    int limit = horizon;
    int base = 0;
    for (int iteration = 0; iteration < maxPasses;) {
        // The progress total grows by horizon passes whenever the count reaches it. With n = 5 and
        // horizon 6, the total is 30 for passes 0 to 5, and the last report before growing is 29
        // of 30; after that the total is 60.
        if (iteration == limit) limit = iteration + horizon;
        const unsigned int total = static_cast<unsigned int>(limit * n);
        for (int i = 0; i < n; ++i) {
            // The average is taken over a copy of the reference group with member i removed, so it
            // reflects the other members' current shapes.
            ShapeSetGroup<T> others(referenceGroup);
            others.remove(views[i].get());
            ShapeSet<T> average = others.average();
            ShapeSetRigidFit<T> fit;
            try {
                views[i]->findMatch(average);
                fit.fit(*group.at(i), average);
            } catch (...) {
                // The average is cleared whether the match and fit succeed or throw.
                average.clear();
                throw;
            }
            average.clear();
            const SquareMatrix<T>& R = fit.getRotation();
            // The new fit is applied after the accumulated pose: x maps to R(R_prev x + t_prev) +
            // t_fit.
            this->rotations_[i] = SquareMatrix<T>(R * this->rotations_[i]);
            Vector<T> t = R * this->translations_[i];
            t += fit.getTranslation();
            this->translations_[i] = t;
            this->notifyProgressed(static_cast<unsigned int>(base + i), total);
        }
        ++iteration;
        const T previous = m;
        r = ShapeSetGroupRegistration<T>::residuals(referenceGroup);
        m = r.mean();
        this->meanHistory_.push_back(m);
        this->semHistory_.push_back(r.sem(r.getSize() >= 2));
        base += n;
        // Cancellation is checked only after a whole pass and after that pass's residuals are
        // recorded, so the histories include the interrupted pass.
        if (this->isCanceled()) {
            this->notifyCanceled("");
            return;
        }
        // The loop ends early once the mean residual settles relative to scale; otherwise it runs
        // until maxPasses.
        if (residualSettled(previous, m, scale)) break;
    }
    this->notifyFinished("");
}

#define VOXIRA_INSTANTIATE_GLOBAL_SHAPE_SET_GROUP_REGISTRATION(T)                                  \
    template class GlobalShapeSetGroupRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_GLOBAL_SHAPE_SET_GROUP_REGISTRATION)
#undef VOXIRA_INSTANTIATE_GLOBAL_SHAPE_SET_GROUP_REGISTRATION

} // namespace voxira
