#include "gui/shell/DialogPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace voxira {

namespace {

// A title bar holds the window's icon and its three buttons beside the title, with margins.
constexpr int titleBarDecorationWidth = 140;

DialogPlacement*& installedPlacement()
{
    static DialogPlacement* placement = nullptr;
    return placement;
}

// Dialogs whose show event is being delivered by the watcher itself.
std::vector<QObject*>& showing()
{
    static std::vector<QObject*> objects;
    return objects;
}

bool anotherWindowStaysOnTop(const QWidget* window)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

} // namespace

void DialogPlacement::install()
{
    if (installedPlacement() || !qApp) return;
    installedPlacement() = new DialogPlacement;
    installedPlacement()->setParent(qApp);
    qApp->installEventFilter(installedPlacement());
}

void DialogPlacement::uninstall()
{
    delete installedPlacement();
    installedPlacement() = nullptr;
}

int DialogPlacement::titleWidth(const QWidget* window)
{
    const QString title = window->windowTitle();
    if (title.isEmpty()) return 0;
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true); // most window managers draw the title bold
    return QFontMetrics(font).horizontalAdvance(title) + titleBarDecorationWidth;
}

bool DialogPlacement::fitWidth(QWidget* window)
{
    int need = std::max(titleWidth(window), window->minimumSizeHint().width());
    if (const QScreen* screen = window->screen())
        need = std::min(need, screen->availableGeometry().width());
    if (window->width() >= need) return false;
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(need); // message boxes fix their size when shown
    else {
        window->setMinimumWidth(need);
        window->resize(need, window->height());
    }
    return true;
}

bool DialogPlacement::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::WindowTitleChange) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;

    if (type == QEvent::WindowTitleChange) {
        if (dialog->isVisible()) fitWidth(dialog);
        return false;
    }

    // The dialog's own show handling runs first (a message box sizes itself there), then the
    // width is fitted, still before the window is mapped.
    auto& busy = showing();
    if (std::find(busy.begin(), busy.end(), watched) != busy.end()) return false;
    busy.push_back(watched);
    QCoreApplication::sendEvent(watched, event);
    std::erase(busy, watched);

    fitWidth(dialog);
    if (dialog->isModal() && anotherWindowStaysOnTop(dialog))
        if (QWindow* handle = dialog->windowHandle())
            handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
    return true;
}

} // namespace voxira
