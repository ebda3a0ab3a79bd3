/*
 * Helpers for density estimator tests. estimatorBox turns two lists of doubles into a typed
 * bounding box. EstimatorConsole sends std::cout into a string for as long as it lives.
 * OwnedShapes keeps the point sets it builds alive and hands out raw pointers to them.
 */
#pragma once

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"

namespace voxira::densitytest {

using test::Points;

template <class T> BoundingBox<T> estimatorBox(std::vector<double> lo, std::vector<double> hi)
{
    return BoundingBox<T>(test::vectorOf<T>(lo), test::vectorOf<T>(hi));
}

// Captures what the estimate writes to the standard output.
class EstimatorConsole {
public:
    EstimatorConsole() : old_(std::cout.rdbuf(text_.rdbuf())) {}
    ~EstimatorConsole() { std::cout.rdbuf(old_); }
    std::string text() const { return text_.str(); }

private:
    // Declared before old_, so it is constructed before the constructor gives its buffer to
    // std::cout; swapping the two fields would break that.
    std::ostringstream text_;
    std::streambuf* old_;
};

// Point sets that outlive the estimators holding them.
template <class T> struct OwnedShapes {
    std::vector<std::unique_ptr<Vertices<T>>> shapes;

    Vertices<T>* shape(const Points& points)
    {
        shapes.push_back(std::make_unique<Vertices<T>>(test::makeVertices<T>(points)));
        // The pointer stays valid when the vector grows, because only the unique_ptr moves.
        return shapes.back().get();
    }
};

} // namespace voxira::densitytest
