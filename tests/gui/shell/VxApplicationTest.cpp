#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

// The probe throws three times under a VxApplication: from a slot (one of the program's
// exceptions), from an event handler (a standard exception), and something else from a
// handler that runs while the first box is up.
TEST(VxApplicationSafetyNet, ReportsEachEscapingExceptionOneBoxAtATimeAndRunsOn)
{
    QProcess probe;
    probe.start(QStringLiteral(VOXIRA_SAFETY_NET_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForFinished(120000)) << "the probe did not end";
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << err.toStdString();

    QStringList boxes = out.split(QStringLiteral("box: "));
    boxes.removeFirst();
    ASSERT_EQ(boxes.size(), 3) << out.toStdString();
    EXPECT_TRUE(boxes[0].startsWith("Error: Exception raised:")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("What: Slot failed"));
    EXPECT_TRUE(boxes[0].contains("Where: probe slot"));
    EXPECT_TRUE(boxes[1].startsWith("Error: Handler failed\n"));
    EXPECT_TRUE(boxes[2].startsWith("Error: No details available\n"));
    // The failure during the first box is printed only.
    EXPECT_EQ(out.count(QStringLiteral("*** Exception ***")), 4);
    EXPECT_EQ(out.count(QStringLiteral("No details available")), 3); // two reports, one box
    EXPECT_TRUE(out.endsWith("still running\n")) << out.toStdString();
}
