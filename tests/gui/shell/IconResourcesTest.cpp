#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

// The program's picture is compiled into the GUI library and reaches a program that links it.
TEST(IconResources, ProgramPictureLoadsFromTheLibrary)
{
    const QImage image(QStringLiteral(":/logo/voxira.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(125, 100));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_FALSE(QIcon(QStringLiteral(":/logo/voxira.png")).isNull());
}
