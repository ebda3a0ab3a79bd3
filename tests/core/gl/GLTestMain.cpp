#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "tests/core/gl/GLTestSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Mesa's software rasterizer draws on the calling thread unless told otherwise: the test
    // windows are small, and its worker threads cost more than they save.
    setenv("LP_NUM_THREADS", "0", 0);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    voxira::testing::glReleaseTestContext();
    return result;
}
