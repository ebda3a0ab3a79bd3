/*
 * Routes a finished-work note to a VxStatusBar: the origin's window when it is one, else the first
 * such bar among that window's descendants, else the callback the root window registered through
 * setRootStatusNote.
 */
#include "gui/shell/StatusNote.h"

#include <QWidget>

#include "gui/shell/VxStatusBar.h"

namespace voxira {

namespace {
RootStatusNote rootStatusNote = nullptr;
} // namespace

void setRootStatusNote(RootStatusNote note)
{
    rootStatusNote = note;
}

void showStatusNote(QWidget* origin, const QString& text)
{
    if (QWidget* window = origin ? origin->window() : nullptr) {
        if (auto* bar = qobject_cast<VxStatusBar*>(window)) return bar->showMessage(text);
        if (auto* bar = window->findChild<VxStatusBar*>()) return bar->showMessage(text);
    }
    // Reached when no bar was found or the origin is null, in which case the window passed is
    // null; nothing happens until a callback is set.
    if (rootStatusNote) rootStatusNote(origin ? origin->window() : nullptr, text);
}

QString countOf(int count, const QString& singular, const QString& plural)
{
    // Every count other than 1, zero and negatives included, takes the plural.
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

} // namespace voxira
