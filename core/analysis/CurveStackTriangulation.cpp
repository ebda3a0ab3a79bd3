/*
 * Builds the mesh between stacked contours: the constructor records each layer's first mesh index
 * in offsets_, copies the stack's vertices in, then joins consecutive layers by bands. Open stacks
 * walk both contours from index 0; closed ones go through closedCase, where methods 1 to 3 share
 * closedBands with a rule object choosing each step and method 4 is closedCaseMethod4. Normals are
 * computed once every band is in.
 */
#include "core/analysis/CurveStackTriangulation.h"

#include <cmath>

#include "core/foundation/Exception.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/VertexIterator.h"

namespace voxira {

namespace {

const char* const constructorWhere =
    "CurveStackTriangulation<T>::CurveStackTriangulation(const CurveStack<T>&,int)";
const char* const noSuchMethod = "no such method";

// Method 1: advance along the shorter diagonal; a tie advances the upper contour.
template <class T> struct ShortestDiagonal {
    void startBand(const Curve<T>&, const Curve<T>&) {}
    bool operator()(const Curve<T>& lower, const Curve<T>& upper, int k, int j) const
    {
        // Squared lengths: d1 is the diagonal a lower step draws (U[j] to L[k+1]), d2 the one an
        // upper step draws. Example: d1 = 4, d2 = 9 gives a lower step.
        const T d1 = upper.vertex(j).sdistance(lower.vertex(k + 1));
        const T d2 = lower.vertex(k).sdistance(upper.vertex(j + 1));
        return d2 > d1;
    }
};

// Method 2: keeps both walks at the same share of their perimeters. A tie, or a ratio that
// is not a number (a contour of length 0), advances the lower contour.
template <class T> struct ArcLengthSync {
    T lengthL = 0, lengthU = 0;
    T arcL = 0, arcU = 0;
    T posL = 0, posU = 0;

    // Called before each band: the position and arc state hold within one band only.
    void startBand(const Curve<T>& lower, const Curve<T>& upper)
    {
        lengthL = lower.length();
        lengthU = upper.length();
        arcL = arcU = posL = posU = 0;
    }
    bool operator()(const Curve<T>& lower, const Curve<T>& upper, int k, int j)
    {
        const T eL = lower.vertex(k + 1).distance(lower.vertex(k));
        const T eU = upper.vertex(j + 1).distance(upper.vertex(j));
        // o and r are the gaps between the two shares after an upper or a lower step. Example:
        // lengths 10 (lower) and 20 (upper) with eL = eU = 2 at the start give o = 0.1 and r =
        // 0.2, so the upper contour advances.
        const T o = (arcU + eU) / lengthU - posL;
        const T r = (arcL + eL) / lengthL - posU;
        if (std::abs(r) > std::abs(o)) {
            posU = (arcU + eU) / lengthU;
            arcU = arcU + eU;
            return false;
        }
        posL = (arcL + eL) / lengthL;
        arcL = arcL + eL;
        return true;
    }
};

// Strictly acute, from the squared sides; degenerate and right triangles are not.
template <class T> bool isAcute(T x, T y, T z)
{
    // By the law of cosines, a corner is acute exactly when its opposite squared side is below the
    // sum of the other two; squared sides 9, 16, 25 give a right triangle.
    return z < x + y && y < x + z && x < y + z;
}

// Method 3: the lower score wins, but a non-acute candidate beats an acute one; a tie
// advances the lower contour.
template <class T> struct TriangleShape {
    void startBand(const Curve<T>&, const Curve<T>&) {}
    bool operator()(const Curve<T>& lower, const Curve<T>& upper, int k, int j) const
    {
        // A is the upper step's triangle (U[j], L[k], U[j+1]), B the lower step's (U[j], L[k],
        // L[k+1]); a score is the sum of squared sides.
        const T h = upper.vertex(j).sdistance(lower.vertex(k));
        const T kk = upper.vertex(j + 1).sdistance(upper.vertex(j));
        const T m = lower.vertex(k).sdistance(upper.vertex(j + 1));
        const T p = lower.vertex(k + 1).sdistance(lower.vertex(k));
        const T q = upper.vertex(j).sdistance(lower.vertex(k + 1));
        T sA = h + kk + m;
        const T sB = h + p + q;
        const bool acuteA = isAcute(h, kk, m);
        const bool acuteB = isAcute(h, p, q);
        // Moving sA just above or below sB lets the shape override the scores: A acute and B not
        // makes sA = sB + 1, and B wins.
        if (acuteA && !acuteB) sA = sB + 1;
        if (acuteB && !acuteA) sA = sB - 1;
        return !(sB > sA);
    }
};

} // namespace

template <class T>
CurveStackTriangulation<T>::CurveStackTriangulation(const CurveStack<T>& stack, int method)
    : method_(method), dimension_(stack.dimension())
{
    // Built before the method check and the early return, so it always has height + 1 entries;
    // layers of 3 and 4 vertices give 0, 3, 7.
    offsets_.assign(1, 0);
    for (int l = 0; l < stack.height(); ++l)
        offsets_.push_back(offsets_.back() + stack.layer(l).size());
    if (!stack.isOpen() && (method < 1 || method > 4))
        throwError<ValueError>(constructorWhere, noSuchMethod);
    // Fewer than two layers: no vertices are copied and no normals computed.
    if (!hasEnoughLayers(stack)) return;
    init(stack);
    if (stack.isOpen())
        openCase(stack);
    else
        closedCase(stack);
    mesh_.computeNormals();
}

template <class T> CurveStackTriangulation<T>::~CurveStackTriangulation() = default;

template <class T> void CurveStackTriangulation<T>::init(const CurveStack<T>& stack)
{
    // Both iterators walk in step, so the mesh order is the layer-by-layer order that offsets_
    // assumes.
    mesh_ = TriMesh<T>(stack.dimension(), stack.size(), 0, 0);
    VertexIterator<T> to(mesh_);
    for (ConstVertexIterator<T> from(stack); *from; from++, to++)
        **to = **from;
}

template <class T> void CurveStackTriangulation<T>::openCase(const CurveStack<T>& stack)
{
    for (int l = 1; l < stack.height(); ++l) {
        const Vertices<T>& lower = stack.layer(l - 1);
        const Vertices<T>& upper = stack.layer(l);
        const int nL = lower.size();
        const int nU = upper.size();
        if (nL == 0 || nU == 0) continue;
        const unsigned int oL = offsets_[l - 1];
        const unsigned int oU = offsets_[l];
        int k = 0;
        int j = 0;
        // Runs until both walks stand on their last vertex, one triangle per step: contours of 3
        // and 4 vertices give 5.
        while (k < nL - 1 || j < nU - 1) {
            bool advanceLower;
            // A contour at its end forces the other to advance; otherwise this is method 1's test.
            if (k == nL - 1)
                advanceLower = false;
            else if (j == nU - 1)
                advanceLower = true;
            else
                advanceLower = upper.vertex(j + 1).sdistance(lower.vertex(k)) >
                               upper.vertex(j).sdistance(lower.vertex(k + 1));
            if (advanceLower) {
                mesh_.addTriangle(oU + j, oL + k, oL + k + 1);
                ++k;
            } else {
                mesh_.addTriangle(oU + j, oL + k, oU + j + 1);
                ++j;
            }
        }
    }
}

template <class T> void CurveStackTriangulation<T>::closedCase(const CurveStack<T>& stack)
{
    switch (method_) {
    case 1:
        closedCaseMethod1(stack);
        break;
    case 2:
        closedCaseMethod2(stack);
        break;
    case 3:
        closedCaseMethod3(stack);
        break;
    case 4:
        closedCaseMethod4(stack);
        break;
    default:
        throwError<ValueError>(constructorWhere, noSuchMethod);
    }
}

template <class T> void CurveStackTriangulation<T>::closedCaseMethod1(const CurveStack<T>& stack)
{
    closedBands(stack, ShortestDiagonal<T>());
}

template <class T> void CurveStackTriangulation<T>::closedCaseMethod2(const CurveStack<T>& stack)
{
    closedBands(stack, ArcLengthSync<T>());
}

template <class T> void CurveStackTriangulation<T>::closedCaseMethod3(const CurveStack<T>& stack)
{
    closedBands(stack, TriangleShape<T>());
}

template <class T>
void CurveStackTriangulation<T>::numberBand(std::vector<unsigned int>& indices, int offset, int n,
                                            int start)
{
    // Example: offset 10, n 4, start 1 give 11, 12, 13, 10.
    indices.resize(n);
    for (int k = 0; k < n; ++k)
        indices[k] = offset + (start + k) % n;
}

template <class T>
template <class Rule>
void CurveStackTriangulation<T>::closedBands(const CurveStack<T>& stack, Rule choose)
{
    std::vector<unsigned int> iL;
    std::vector<unsigned int> iU;
    for (int l = 1; l < stack.height(); ++l) {
        // Copies share the stack's vertices; only their index lists are rotated.
        Curve<T> lower(stack.getCurve(l - 1));
        Curve<T> upper(stack.getCurve(l));
        const int nL = lower.size();
        const int nU = upper.size();
        if (nL == 0 || nU == 0) continue;
        int p0 = 0;
        int q0 = 0;
        // After both shifts, local vertex 0 of each copy is its member of the closest pair, and
        // local index k stays mesh vertex iL[k] or iU[k].
        lower.closestPair(upper, p0, q0);
        numberBand(iL, offsets_[l - 1], nL, p0);
        numberBand(iU, offsets_[l], nU, q0);
        lower.shift(p0);
        upper.shift(q0);
        choose.startBand(lower, upper);

        int k = 0;
        int j = 0;
        // The rule is asked only while both contours have a next vertex; the walk stops at (nL -
        // 1, nU - 1).
        for (;;) {
            bool advanceLower;
            if (k < nL - 1 && j < nU - 1)
                advanceLower = choose(lower, upper, k, j);
            else if (k < nL - 1)
                advanceLower = true;
            else if (j < nU - 1)
                advanceLower = false;
            else
                break;
            if (advanceLower) {
                mesh_.addTriangle(iU[j], iL[k], iL[k + 1]);
                ++k;
            } else {
                mesh_.addTriangle(iU[j], iL[k], iU[j + 1]);
                ++j;
            }
        }

        // The quadrilateral back to the start pair, split along its shorter diagonal.
        const T dA = upper.vertex(nU - 1).sdistance(lower.vertex(0));
        // dA runs U[nU-1] to L[0], dB L[nL-1] to U[0]; the two closing triangles bring a band to
        // nL + nU triangles, 7 for 3 and 4 vertices.
        const T dB = lower.vertex(nL - 1).sdistance(upper.vertex(0));
        if (dB > dA) {
            mesh_.addTriangle(iL[nL - 1], iL[0], iU[nU - 1]);
            mesh_.addTriangle(iL[0], iU[0], iU[nU - 1]);
        } else {
            mesh_.addTriangle(iL[nL - 1], iU[0], iU[nU - 1]);
            mesh_.addTriangle(iL[nL - 1], iL[0], iU[0]);
        }
    }
}

// Members defined in the other source files are instantiated there.
template class CurveStackTriangulation<double>;
template class CurveStackTriangulation<long double>;
template class CurveStackTriangulation<float>;

} // namespace voxira
