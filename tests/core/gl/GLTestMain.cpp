#include <gtest/gtest.h>

#include <QApplication>

#include "tests/core/gl/GLTestSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    voxira::testing::glReleaseTestContext();
    return result;
}
