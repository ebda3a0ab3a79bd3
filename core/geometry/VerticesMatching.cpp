#include <cmath>
#include <string>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/Vertices.h"

namespace voxira {

namespace {
const char* const emptyList = "Empty vertex list";
const char* const meanDirectionWhere = "Vector<T> Vertices<T>::meanDirectionVector(...) const";
} // namespace

template <class T> int Vertices<T>::findMatch(const Vertices& other) const
{
    const char* const where = "int Vertices<T>::findMatch(const Vertices&) const";
    const int n = size();
    if (other.size() != n) throwError<SizeError>(where, "Size mismatch");
    if (n == 0) return 0;
    requireServer(where);
    other.requireServer(where);
    T best = 0;
    for (int m = 0; m < n; ++m)
        best = static_cast<T>(best + vertex(m).scalarProduct(other.vertex(m)));
    int result = 0;
    for (int j = 1; j < n; ++j) {
        T s = 0;
        for (int m = 0; m < n; ++m) {
            const int k = m + j < n ? m + j : m + j - n;
            s = static_cast<T>(s + vertex(k).scalarProduct(other.vertex(m)));
        }
        // Strictly greater: the smallest of equal shifts wins, and a NaN sum never does.
        if (s > best) {
            best = s;
            result = j;
        }
    }
    return result;
}

template <class T> void Vertices<T>::match(const Vertices& other)
{
    shift(findMatch(other));
}

template <class T> void Vertices<T>::closestPair(const Vertices& other, int& i, int& j) const
{
    if constexpr (!isFloating<T>) {
        refuseType<T>(std::string("void Vertices<") + typeName<T>() +
                      ">::closestPair(const Vertices&,int&,int&) const");
    } else {
        const char* const where = "void Vertices<T>::closestPair(const Vertices&,int&,int&) const";
        if (size() == 0 || other.size() == 0) throwError<SizeError>(where, emptyList);
        requireServer(where);
        other.requireServer(where);
        T best = vertex(0).sdistance(other.vertex(0));
        int bi = 0;
        int bj = 0;
        for (int p = 0; p < size(); ++p)
            for (int q = 0; q < other.size(); ++q) {
                const T d = vertex(p).sdistance(other.vertex(q));
                if (d < best) {
                    best = d;
                    bi = p;
                    bj = q;
                }
            }
        i = bi;
        j = bj;
    }
}

template <class T> Vector<int> Vertices<T>::nearestPositions(const Vertices& other) const
{
    const char* const where = "Vector<int> Vertices<T>::nearestPositions(const Vertices&) const";
    const int n = size();
    Vector<int> result;
    result.setZeros(n);
    if (n == 0) return result;
    if (other.size() == 0) throwError<SizeError>(where, emptyList);
    requireServer(where);
    other.requireServer(where);
    for (int p = 0; p < n; ++p) {
        const Vector<T>& v = vertex(p);
        T best = v.sdistance(other.vertex(0));
        for (int q = 1; q < other.size(); ++q) {
            const T d = v.sdistance(other.vertex(q));
            if (d < best) {
                best = d;
                result[p] = q;
            }
        }
    }
    return result;
}

namespace {
// The first position whose coordinate on the axis beats that of the current result.
template <class T, class Better>
int extremePosition(const Vertices<T>& list, int axis, const char* where, Better better)
{
    const int n = list.size();
    if (n == 0) return 0;
    for (int p = 0; p < n; ++p)
        if (axis < 0 || axis >= list.vertex(p).getSize())
            throwError<UsageError>(where, "Axis out of range");
    int result = 0;
    for (int p = 1; p < n; ++p)
        if (better(list.vertex(p)[axis], list.vertex(result)[axis])) result = p;
    return result;
}
} // namespace

template <class T> int Vertices<T>::indexOfMax(int axis) const
{
    const char* const where = "int Vertices<T>::indexOfMax(int) const";
    if (size() > 0) requireServer(where);
    return extremePosition(*this, axis, where, [](T a, T b) { return a > b; });
}

template <class T> int Vertices<T>::indexOfMin(int axis) const
{
    const char* const where = "int Vertices<T>::indexOfMin(int) const";
    if (size() > 0) requireServer(where);
    return extremePosition(*this, axis, where, [](T a, T b) { return a < b; });
}

template <class T>
Vector<T> Vertices<T>::meanDirectionVector(const Vector<T>& centre, bool weighted) const
{
    if constexpr (!isFloating<T>) {
        return Vector<T>();
    } else {
        if (this->dimension() != 2)
            throwError<ProgramError>(meanDirectionWhere, "Space dimension is not 2");
        // Doubled angles make a direction and its opposite count alike.
        T s = 0;
        T c = 0;
        T w = 0;
        int counted = 0;
        for (int p = 0; p < size(); ++p) {
            const Vector<T> d = vertex(p) - centre;
            if (d.getSize() != 2)
                throwError<ProgramError>(meanDirectionWhere, "Space dimension is not 2");
            const T r = d.norm();
            // A vertex on the centre has no direction.
            if (r == 0) continue;
            const T phi = 2 * std::atan2(d[1] / r, d[0] / r);
            const T weight = weighted ? r : T(1);
            s += weight * std::sin(phi);
            c += weight * std::cos(phi);
            w += weight;
            ++counted;
        }
        if (counted == 0)
            throwError<SizeError>(meanDirectionWhere, "No vertex lies away from the centre");
        c /= w;
        s /= w;
        const T length = std::sqrt(c * c + s * s);
        const T alpha = std::atan2(s, c) / 2;
        Vector<T> result(2);
        result[0] = length * std::cos(alpha);
        result[1] = length * std::sin(alpha);
        return result;
    }
}

template <class T> Vector<T> Vertices<T>::meanDirectionVector(bool weighted) const
{
    const Vector<T> centre = this->cog();
    return meanDirectionVector(centre, weighted);
}

#define VOXIRA_INSTANTIATE_VERTICES_MATCHING(T)                                                    \
    template int Vertices<T>::findMatch(const Vertices&) const;                                    \
    template void Vertices<T>::match(const Vertices&);                                             \
    template void Vertices<T>::closestPair(const Vertices&, int&, int&) const;                     \
    template Vector<int> Vertices<T>::nearestPositions(const Vertices&) const;                     \
    template int Vertices<T>::indexOfMax(int) const;                                               \
    template int Vertices<T>::indexOfMin(int) const;                                               \
    template Vector<T> Vertices<T>::meanDirectionVector(const Vector<T>&, bool) const;             \
    template Vector<T> Vertices<T>::meanDirectionVector(bool) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTICES_MATCHING)
#undef VOXIRA_INSTANTIATE_VERTICES_MATCHING

} // namespace voxira
