#pragma once

// X(T) for each element type of the vertex store and the shapes.
#define VOXIRA_FOR_EACH_GEOMETRY_TYPE(X)                                                           \
    X(double)                                                                                      \
    X(long double)                                                                                 \
    X(float)                                                                                       \
    X(int)
