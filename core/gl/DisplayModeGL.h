#pragma once

namespace voxira {

// How a painter draws its shape; the labels are those the attribute editor shows.
enum DisplayModeGL {
    DisplayModeNone = 0,        // ""
    DisplayModeSymbol = 1,      // "Symbol": vertices only
    DisplayModeCurve = 2,       // "Curve": the polyline only
    DisplayModeSymbolCurve = 3, // "Symbol+Curve"
    DisplayModeMesh = 4,        // "Mesh"
    DisplayModeSurface = 5      // "Surface"
};

} // namespace voxira
