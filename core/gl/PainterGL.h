#pragma once

#include "core/geometry/BoundingBox.h"

namespace voxira {

// Base of everything an OpenGL viewer paints. Painters issue immediate-mode commands into the
// caller's current context and keep no GL objects.
template <class T> class PainterGL {
public:
    virtual ~PainterGL() = default;
    // An unset box.
    virtual BoundingBox<T> boundingBox() const { return BoundingBox<T>(); }
    virtual bool isOpaque() const { return true; }
    virtual void paint() {}
};

} // namespace voxira
