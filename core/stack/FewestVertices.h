#pragma once

namespace voxira {

// How an item of a primitive other than a contour or a line is taken.
enum class OtherPrimitives {
    PointSets, // any number of points will do
    Contours,  // a decimation that closes every such item keeps a contour's minimum
};

// The fewest vertices an item of the primitive (a Primitive code) may keep: 3 for a contour
// (Polygon), 2 for a line (Polyline), and for any other primitive 1 as a point set or 3 as a
// contour.
int fewestVertices(int primitive, OtherPrimitives others = OtherPrimitives::PointSets);

} // namespace voxira
