#pragma once

#include <string>
#include <type_traits>

#include "core/foundation/Exception.h"

namespace voxira {

// The element name used in messages and in where texts of refused operations.
template <class T> constexpr const char* typeName();
template <> constexpr const char* typeName<bool>() { return "bool"; }
template <> constexpr const char* typeName<char>() { return "char"; }
template <> constexpr const char* typeName<unsigned char>() { return "unsigned char"; }
template <> constexpr const char* typeName<short>() { return "short"; }
template <> constexpr const char* typeName<unsigned short>() { return "unsigned short"; }
template <> constexpr const char* typeName<int>() { return "int"; }
template <> constexpr const char* typeName<unsigned int>() { return "unsigned int"; }
template <> constexpr const char* typeName<float>() { return "float"; }
template <> constexpr const char* typeName<double>() { return "double"; }
template <> constexpr const char* typeName<long double>() { return "long double"; }

// Throws the TypeError of an operation that element type T does not offer.
// `where` is the member's signature with the type written out.
template <class T>
[[noreturn]] void refuseType(const std::string& where)
{
    throwError<TypeError>(where, std::string("Method not available for type '") + typeName<T>() + "'");
}

template <class T>
constexpr bool isFloating = std::is_floating_point_v<T>;

} // namespace voxira

// X(T) for each of the ten element types of the numeric templates.
#define VOXIRA_FOR_EACH_ELEMENT_TYPE(X) \
    X(bool)                             \
    X(char)                             \
    X(unsigned char)                    \
    X(short)                            \
    X(unsigned short)                   \
    X(int)                              \
    X(unsigned int)                     \
    X(float)                            \
    X(double)                           \
    X(long double)

// X(T) for the floating element types.
#define VOXIRA_FOR_EACH_FLOAT_TYPE(X) \
    X(float)                          \
    X(double)                         \
    X(long double)
