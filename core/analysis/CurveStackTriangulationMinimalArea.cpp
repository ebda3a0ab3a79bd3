#include <algorithm>
#include <cmath>
#include <vector>

#include "core/analysis/CurveStackTriangulation.h"
#include "core/foundation/NamedTimers.h"

namespace voxira {

namespace {

// One set per element type, made on first use and reporting when the process ends.
template <class T> NamedTimers& minimalAreaTimers()
{
    static NamedTimers timers;
    return timers;
}

// Four times the area of a triangle with a contour edge of squared length e and squared
// distances p and q from its ends to the third corner (Heron's formula on squared sides).
// A rounding residue below 0 for a nearly flat triangle counts as area 0: a NaN would make
// every comparison with this partial band fail.
template <class T> T cost(T p, T q, T e)
{
    const T radicand = e * (2 * (p + q) - e) - (p - q) * (p - q);
    return std::sqrt(std::max(radicand, T(0)));
}

} // namespace

// Dynamic programming over the positions i (upper) and j (lower) walked so far from the
// closest pair: cost(i, j) is the least area of a partial band, and the flag says whether it
// ended with an upper step. The walk back from (nU, nL) appends the band from its end, each
// triangle as (upper corner, lower corner, next corner back).
template <class T> void CurveStackTriangulation<T>::closedCaseMethod4(const CurveStack<T>& stack)
{
    NamedTimers& timers = minimalAreaTimers<T>();
    timers.start("optimal");
    std::vector<T> table;
    std::vector<char> upperStep;
    std::vector<T> eU;
    std::vector<T> eL;
    std::vector<T> previousRow;
    std::vector<T> row;
    std::vector<unsigned int> iU;
    std::vector<unsigned int> iL;
    int rows = 0;
    int cols = 0;
    for (int l = 1; l < stack.height(); ++l) {
        Curve<T> upper(stack.getCurve(l));
        Curve<T> lower(stack.getCurve(l - 1));
        const int nU = upper.size();
        const int nL = lower.size();
        if (nU == 0 || nL == 0) continue;

        timers.start("closest points");
        // The scan runs over the upper contour first, the reverse of methods 1 to 3.
        int q0 = 0;
        int p0 = 0;
        upper.closestPair(lower, q0, p0);
        this->numberBand(iU, offsets_[l], nU, q0);
        this->numberBand(iL, offsets_[l - 1], nL, p0);
        upper.shift(q0);
        lower.shift(p0);
        timers.stop("closest points");

        timers.start("cost loop");
        if (rows != nU + 1 || cols != nL + 1) {
            rows = nU + 1;
            cols = nL + 1;
            table.assign(static_cast<std::size_t>(rows) * cols, T(0));
            upperStep.assign(table.size(), 0);
        }
        // Position n of a contour is its start vertex again.
        const auto U = [&](int i) -> const Vector<T>& { return upper.vertex(i % nU); };
        const auto L = [&](int j) -> const Vector<T>& { return lower.vertex(j % nL); };
        const auto at = [&](int i, int j) { return static_cast<std::size_t>(i) * cols + j; };
        eU.assign(rows, T(0));
        eL.assign(cols, T(0));
        for (int i = 1; i <= nU; ++i)
            eU[i] = U(i).sdistance(U(i - 1));
        for (int j = 1; j <= nL; ++j)
            eL[j] = L(j).sdistance(L(j - 1));

        // row[j] = |U(i) - L(j)|^2 for the current i, previousRow the same for i - 1.
        row.resize(cols);
        previousRow.resize(cols);
        for (int j = 0; j <= nL; ++j)
            row[j] = U(0).sdistance(L(j));
        table[at(0, 0)] = 0;
        for (int j = 1; j <= nL; ++j) {
            table[at(0, j)] = table[at(0, j - 1)] + cost(row[j - 1], row[j], eL[j]);
            upperStep[at(0, j)] = 0;
        }
        for (int i = 1; i <= nU; ++i) {
            previousRow.swap(row);
            for (int j = 0; j <= nL; ++j)
                row[j] = U(i).sdistance(L(j));
            table[at(i, 0)] = table[at(i - 1, 0)] + cost(previousRow[0], row[0], eU[i]);
            upperStep[at(i, 0)] = 1;
            for (int j = 1; j <= nL; ++j) {
                const T a = table[at(i - 1, j)] + cost(previousRow[j], row[j], eU[i]);
                const T b = table[at(i, j - 1)] + cost(row[j - 1], row[j], eL[j]);
                if (b >= a) {
                    table[at(i, j)] = a;
                    upperStep[at(i, j)] = 1;
                } else {
                    table[at(i, j)] = b;
                    upperStep[at(i, j)] = 0;
                }
            }
        }
        timers.stop("cost loop");

        timers.start("while loop");
        int i = nU;
        int j = nL;
        unsigned int u = iU[0];
        unsigned int v = iL[0];
        while (i > 0 || j > 0) {
            if (i > 0 && (j == 0 || upperStep[at(i, j)])) {
                --i;
                mesh_.addTriangle(u, v, iU[i]);
                u = iU[i];
            } else {
                --j;
                mesh_.addTriangle(u, v, iL[j]);
                v = iL[j];
            }
        }
        timers.stop("while loop");
    }
    timers.stop("optimal");
}

#define VOXIRA_INSTANTIATE_MINIMAL_AREA(T)                                                         \
    template void CurveStackTriangulation<T>::closedCaseMethod4(const CurveStack<T>&);
VOXIRA_INSTANTIATE_MINIMAL_AREA(double)
VOXIRA_INSTANTIATE_MINIMAL_AREA(long double)
VOXIRA_INSTANTIATE_MINIMAL_AREA(float)
#undef VOXIRA_INSTANTIATE_MINIMAL_AREA

} // namespace voxira
