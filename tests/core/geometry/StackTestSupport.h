#pragma once

#include <vector>

#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/VertexIterator.h"
#include "core/geometry/VertexStack.h"
#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/core/geometry/GeometryTestSupport.h"

namespace voxira::test {

// A stack of one layer per point list, each on a server of its own.
template <class T> VertexStack<T> stackOf(const std::vector<Points>& layers)
{
    VertexStack<T> s;
    for (const Points& layer : layers)
        s.appendLayer(makeVertices<T>(layer));
    return s;
}

template <class T> std::vector<int> layerSizes(const VertexStack<T>& s)
{
    std::vector<int> sizes;
    for (int i = 0; i < s.height(); ++i)
        sizes.push_back(s.layer(i).size());
    return sizes;
}

// Gives the vertices of a stack the coordinates (k, k + 1, ...) in walk order, k from 0.
template <class T> void fillStack(VertexStack<T>& s)
{
    int k = 0;
    for (VertexIterator<T> v(s); *v; v++) {
        for (int c = 0; c < (*v)->getSize(); ++c)
            (**v)[c] = static_cast<T>(k + c);
        ++k;
    }
}

// A curve stack of one curve per point list, each on a server of its own, all with the flag.
template <class T> CurveStack<T> curvesOf(const std::vector<Points>& curves, bool open)
{
    CurveStack<T> s;
    s.setOpen(open);
    for (const Points& c : curves)
        s.appendLayer(makeCurve<T>(c, open));
    return s;
}

} // namespace voxira::test
