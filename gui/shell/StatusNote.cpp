#include "gui/shell/StatusNote.h"

#include <QWidget>

#include "gui/shell/VxRootStatusBar.h"
#include "gui/shell/VxRootWindow.h"
#include "gui/shell/VxStatusBar.h"

namespace voxira {

void showStatusNote(QWidget* origin, const QString& text)
{
    if (QWidget* window = origin ? origin->window() : nullptr) {
        if (auto* bar = qobject_cast<VxStatusBar*>(window)) return bar->showMessage(text);
        if (auto* bar = window->findChild<VxStatusBar*>()) return bar->showMessage(text);
        if (auto* root = qobject_cast<VxRootWindow*>(window))
            return root->getStatusBar()->showMessage(text, statusNoteTimeout);
    }
    const std::vector<VxRootWindow*> roots = VxRootWindow::getWindows();
    if (!roots.empty()) roots.front()->getStatusBar()->showMessage(text, statusNoteTimeout);
}

QString countOf(int count, const QString& singular, const QString& plural)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

} // namespace voxira
