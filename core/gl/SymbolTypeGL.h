#pragma once

namespace voxira {

// The glyph drawn at each vertex by the vertex painters.
enum SymbolTypeGL {
    SymbolNone = 0,        // "": a GL point
    SymbolDot = 1,         // "Dot": a GL point of the current point size
    SymbolSphere = 2,      // "Sphere"
    SymbolCube = 3,        // "Cube"
    SymbolTetrahedron = 4, // "Tetrahedron"
    SymbolDiamond = 5      // "Diamond": a square bipyramid
};

} // namespace voxira
