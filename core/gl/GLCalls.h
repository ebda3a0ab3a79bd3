#pragma once

// Small helpers shared by the painters' .cpp files: vectors passed to GL as three floats.

#include <GL/gl.h>

#include "core/foundation/Vector.h"

namespace voxira::gl {

// Coordinate i of v as a float, 0 for a coordinate v does not have.
template <class T> inline GLfloat coordinate(const Vector<T>& v, int i)
{
    return i < v.getSize() ? static_cast<GLfloat>(v[i]) : 0.0f;
}

template <class T> inline void vertex(const Vector<T>& v)
{
    glVertex3f(coordinate(v, 0), coordinate(v, 1), coordinate(v, 2));
}

template <class T> inline void normal(const Vector<T>& v)
{
    glNormal3f(coordinate(v, 0), coordinate(v, 1), coordinate(v, 2));
}

// A transparency truncated toward zero, its low 8 bits as the alpha byte.
inline GLubyte alphaByte(float transparency)
{
    return static_cast<GLubyte>(static_cast<long long>(transparency) & 0xff);
}

// The low 8 bits of an integer colour component.
inline GLubyte colorByte(int component)
{
    return static_cast<GLubyte>(component & 0xff);
}

} // namespace voxira::gl
