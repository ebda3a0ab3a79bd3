#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

// The tool icons are compiled into the GUI library and reach a program that links it.
TEST(IconResources, ProgramIconLoadsFromTheLibrary)
{
    const QImage image(QStringLiteral(":/icons/voxira.xpm"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(24, 24));
    EXPECT_FALSE(QIcon(QStringLiteral(":/icons/voxira.xpm")).isNull());
}
