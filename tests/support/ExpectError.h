#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/foundation/Exception.h"

namespace voxira::testing {

// Runs f and expects it to throw exactly the class E with these texts.
template <class E, class F>
void expectError(F&& f, const std::string& where, const std::string& what)
{
    try {
        f();
        ADD_FAILURE() << "nothing thrown, expected: " << where << " / " << what;
    } catch (const E& e) {
        EXPECT_EQ(e.getWhere(), where);
        EXPECT_EQ(e.getWhat(), what);
    } catch (const Exception& e) {
        ADD_FAILURE() << "other exception class: " << e.getWhere() << " / " << e.getWhat();
    }
}

} // namespace voxira::testing
