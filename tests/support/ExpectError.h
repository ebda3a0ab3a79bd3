#pragma once

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "core/foundation/Exception.h"

namespace voxira::testing {

// Runs f and expects it to throw exactly the class E with these texts; returns what was
// caught (a default E when the check failed) for further checks. E may be Exception itself,
// the class of rethrown errors.
template <class E, class F> E expectError(F&& f, const std::string& where, const std::string& what)
{
    try {
        f();
        ADD_FAILURE() << "nothing thrown, expected: " << where << " / " << what;
    } catch (const Exception& e) {
        const E* caught = dynamic_cast<const E*>(&e);
        if (!caught) {
            ADD_FAILURE() << "other exception class: " << e.getWhere() << " / " << e.getWhat();
            return E();
        }
        EXPECT_TRUE(typeid(e) == typeid(E)) << "thrown class " << typeid(e).name();
        EXPECT_EQ(e.getWhere(), where);
        EXPECT_EQ(e.getWhat(), what);
        return *caught;
    }
    return E();
}

// The same check as an assertion result: EXPECT_TRUE(throwsWith<E>(f, where, what)).
template <class E, class F>
::testing::AssertionResult throwsWith(F&& f, const std::string& where, const std::string& what)
{
    try {
        f();
    } catch (const Exception& e) {
        if (!dynamic_cast<const E*>(&e))
            return ::testing::AssertionFailure()
                   << "other exception class: " << e.getWhere() << " / " << e.getWhat();
        if (typeid(e) != typeid(E))
            return ::testing::AssertionFailure() << "thrown class " << typeid(e).name();
        if (e.getWhere() != where || e.getWhat() != what)
            return ::testing::AssertionFailure()
                   << "threw where \"" << e.getWhere() << "\" what \"" << e.getWhat() << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}

} // namespace voxira::testing
