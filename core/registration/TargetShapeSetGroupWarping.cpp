/*
 * Warps each member of a group in place with a polynomial warp fitted from its reference vertices
 * to the target's, and tallies the vertices tested and the non-invertible ones. Progress runs in n
 * + 1 steps, the first once the target's vertices are taken.
 */
#include "core/registration/TargetShapeSetGroupWarping.h"

#include "core/foundation/Exception.h"
#include "core/geometry/Shape.h"
#include "core/geometry/VertexStack.h"
#include "core/registration/PolynomialWarp.h"

namespace voxira {

namespace {
// The vertices of the set's shapes and of all their child shapes: those the Jacobian test
// visits.
template <class T> int testedVertices(const ShapeSet<T>& set)
{
    // Null entries of the set add nothing; children are counted through the same recursion.
    int n = 0;
    for (int i = 0; i < set.size(); ++i)
        if (const Shape<T>* shape = set.at(i)) {
            n += shape->size();
            if (shape->hasChildren()) n += testedVertices(shape->children());
        }
    return n;
}
} // namespace

template <class T> TargetShapeSetGroupWarping<T>::~TargetShapeSetGroupWarping() = default;

template <class T> void TargetShapeSetGroupWarping<T>::apply(ShapeSetGroup<T>& group, int degree)
{
    if (!target_)
        throwError<UsageError>("void TargetShapeSetGroupWarping<T>::apply(ShapeSetGroup<T>&,int)",
                               "No target set");
    const int n = group.size();
    // With 3 members total is 4: step 1 here, then 2, 3 and 4 as members finish; no members give 1
    // of 1.
    const unsigned int total = static_cast<unsigned int>(n + 1);
    const VertexStack<T> targetVertices = target_->references().toVertexStack();
    this->notifyStarted("");
    this->notifyProgressed(1, total);
    // Reset only after the target check, so a missing target keeps the previous counts.
    evaluationCount_ = 0;
    jacobianErrorCount_ = 0;
    for (int j = 0; j < n; ++j) {
        ShapeSet<T>& member = *group.at(j);
        PolynomialWarp<T> warp;
        warp.setDegree(degree);
        warp.fit(member.references().toVertexStack(), targetVertices);
        warp.apply(member);
        evaluationCount_ += testedVertices(member);
        jacobianErrorCount_ += warp.countNonInvertible(member);
        this->notifyProgressed(static_cast<unsigned int>(j + 2), total);
    }
    this->notifyFinished("");
}

#define VOXIRA_INSTANTIATE_TARGET_SHAPE_SET_GROUP_WARPING(T)                                       \
    template class TargetShapeSetGroupWarping<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_TARGET_SHAPE_SET_GROUP_WARPING)
#undef VOXIRA_INSTANTIATE_TARGET_SHAPE_SET_GROUP_WARPING

} // namespace voxira
