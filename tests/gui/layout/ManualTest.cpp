// The user manual in docs/manual names every menu entry of the workbench's windows by its
// text, and every picture it shows is there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <set>
#include <string>

#include "gui/windows/analysis/VxAnalysisWindow.h"
#include "gui/windows/fusion/VxFusionWindow.h"
#include "gui/windows/registration/VxRegistrationWindow.h"
#include "gui/windows/rendering/VxRenderingWindow.h"
#include "tests/support/FileText.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/TopLevelWindows.h"

using namespace voxira;
using voxira::testing::topLevelWindowsOf;
using A = voxira::VxRootMediator;

namespace {

const QString manualDir = QStringLiteral(VOXIRA_MANUAL_DIR);

QString manualText()
{
    return QString::fromStdString(
        voxira::testing::fileText((manualDir + QStringLiteral("/index.html")).toStdString()));
}

// "menu > entry" for every entry of the menu and its submenus. Entries a menu fills as it
// opens (recent files, stored poses) are not there yet, so they are not asked for.
void collectEntries(const QMenu* menu, const QString& path, std::set<std::string>& entries)
{
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || a->text().isEmpty()) continue;
        const QString text = a->text().remove(QLatin1Char('&'));
        entries.insert((path + QStringLiteral(" > ") + text).toStdString());
        if (a->menu()) collectEntries(a->menu(), path + QStringLiteral(" > ") + text, entries);
    }
}

// Every menu of the application: menu bars' menus, submenus and context menus alike.
std::set<std::string> allMenuEntries()
{
    std::set<std::string> entries;
    for (const QWidget* w : QApplication::allWidgets())
        if (auto* menu = qobject_cast<const QMenu*>(w))
            collectEntries(menu, menu->title().remove(QLatin1Char('&')), entries);
    return entries;
}

class ManualTest : public voxira::testing::RootWindowFixture {};

} // namespace

TEST_F(ManualTest, NamesEveryMenuEntryOfEveryWindow)
{
    const QString manual = manualText();
    ASSERT_FALSE(manual.isEmpty()) << "no manual in " << manualDir.toStdString();

    auto* root = new VxRootWindow;
    root->openStack(std::string(VOXIRA_EXAMPLES_DIR) + "/cell.sdf");
    root->getMediator()->getAction(A::Register)->trigger();
    root->getMediator()->getAction(A::Reconstruct)->trigger();
    root->getMediator()->getAction(A::RunAnalysis)->trigger();
    auto* fusion = new VxFusionWindow;

    ASSERT_EQ(topLevelWindowsOf<VxRegistrationWindow>().size(), 1u);
    ASSERT_EQ(topLevelWindowsOf<VxRenderingWindow>().size(), 1u);
    ASSERT_EQ(topLevelWindowsOf<VxAnalysisWindow>().size(), 1u);
    const std::set<std::string> entries = allMenuEntries();
    EXPECT_GT(entries.size(), 50u);

    for (const std::string& entry : entries) {
        const QString text = QString::fromStdString(entry).section(QStringLiteral(" > "), -1);
        EXPECT_TRUE(manual.contains(text.toHtmlEscaped())) << "the manual does not name " << entry;
    }
    delete fusion;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != root && w->isWindow() && w->testAttribute(Qt::WA_DeleteOnClose)) w->close();
}

TEST_F(ManualTest, EveryPictureAndPageItLinksIsThere)
{
    const QString manual = manualText();
    ASSERT_FALSE(manual.isEmpty());
    const QRegularExpression link(QStringLiteral("(?:src|href)=\"([^\"#:]+)[\"#]"));
    int pictures = 0;
    for (auto it = link.globalMatch(manual); it.hasNext();) {
        const QString target = it.next().captured(1);
        EXPECT_TRUE(QFileInfo::exists(manualDir + QLatin1Char('/') + target))
            << target.toStdString();
        if (target.endsWith(QLatin1String(".png"))) ++pictures;
    }
    EXPECT_GE(pictures, 10);
}
