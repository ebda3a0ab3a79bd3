#pragma once

#include "core/foundation/Vector.h"

namespace voxira {

// The background of a 3-D viewer: a colour (red, green, blue, alpha on 0..255) painted as a
// vertical gradient from a third of the colour at the bottom to the colour at the top, or as a
// uniform clear.
class BackgroundGL {
public:
    BackgroundGL();

    const Vector<int>& getColor() const { return colour; }
    // Copies color over the first components (a three-component colour keeps the alpha);
    // SizeError for more than four, the colour unchanged.
    void setColor(const Vector<int>& color) { colour.paste(0, color); }
    void setGradient(bool g) { gradient = g; }
    bool isGradient() const { return gradient; }

    // Clears the depth buffer and covers the viewport. After a gradient the matrix mode is
    // GL_PROJECTION with the caller's projection restored and the modelview is the identity.
    void paint() const;

private:
    Vector<int> colour;
    bool gradient = true;
};

} // namespace voxira
