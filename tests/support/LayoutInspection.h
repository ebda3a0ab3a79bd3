#pragma once

// Checks, through the widgets' geometry, that a window shows every title, label, button and
// field whole: nothing narrower or lower than it needs, nothing cut by its parent or lying
// outside the window, nothing covering another, no tool bar hiding tools in its extension
// menu, and a dialog at least as wide as its title needs.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

#include "gui/shell/DialogPlacement.h"

namespace voxira::testing {

inline std::string describeWidget(const QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text().isEmpty() ? button->toolTip() : button->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(w))
        text = box->title();
    std::string d = w->metaObject()->className();
    if (!text.isEmpty())
        d += " \"" + text.left(40).toStdString() + "\"";
    else if (!w->objectName().isEmpty())
        d += " " + w->objectName().toStdString();
    return d;
}

// The widgets whose whole shape a user must see: texts, buttons and input fields.
inline bool isInspected(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    if (qobject_cast<const QAbstractButton*>(w)) return true;
    if (auto* box = qobject_cast<const QGroupBox*>(w)) return !box->title().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

// Inside a scrolled view (a table, a list) a widget may lie outside the visible part.
inline bool insideScrolledView(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// Line edits inside spin boxes and combo boxes belong to their owner.
inline bool partOfAnotherControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

inline QRect rectInWindow(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The size a widget needs to show its content whole.
inline QSize neededSize(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            return QSize(label->minimumSizeHint().width(), height);
        }
        return label->sizeHint();
    }
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w))
        return w->minimumSizeHint();
    if (qobject_cast<const QAbstractSpinBox*>(w)) return w->minimumSizeHint();
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        // The title must fit; the contents are inspected one by one.
        const int title = box->fontMetrics().horizontalAdvance(box->title());
        return QSize(title + 16, box->fontMetrics().height());
    }
    return w->sizeHint();
}

// `skipped` (when given) and its descendants are left out.
inline std::vector<std::string> layoutFaults(const QWidget* window,
                                             const QWidget* skipped = nullptr)
{
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& text) { faults.push_back(text); };

    if (qobject_cast<const QDialog*>(window)) {
        const int title = DialogPlacement::titleWidth(window);
        if (window->width() < title)
            fault("the title \"" + window->windowTitle().toStdString() + "\" needs " +
                  std::to_string(title) + " px; the window is " + std::to_string(window->width()) +
                  " px wide");
    }
    if (const QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        if (window->width() > available.width() || window->height() > available.height())
            fault("the window is larger than the screen");
    }

    std::vector<const QWidget*> shown;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        if (skipped && (w == skipped || skipped->isAncestorOf(w))) continue;
        if (auto* button = qobject_cast<const QToolButton*>(w);
            button && button->objectName() == QLatin1String("qt_toolbar_ext_button")) {
            fault("a tool bar hides tools in its extension menu");
            continue;
        }
        if (!isInspected(w) || insideScrolledView(w, window) || partOfAnotherControl(w, window))
            continue;
        shown.push_back(w);
        const std::string name = describeWidget(w);
        const QSize need = neededSize(w);
        if (w->width() < need.width() || w->height() < need.height())
            fault(name + " is " + std::to_string(w->width()) + " x " + std::to_string(w->height()) +
                  " but needs " + std::to_string(need.width()) + " x " +
                  std::to_string(need.height()));
        const QRect r = rectInWindow(w, window);
        if (!window->rect().contains(r)) {
            fault(name + " lies outside the window");
            continue;
        }
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (!rectInWindow(p, window).contains(r)) {
                fault(name + " is cut by " + describeWidget(p));
                break;
            }
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const QWidget* a = shown[i];
            const QWidget* b = shown[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            if (rectInWindow(a, window).intersects(rectInWindow(b, window)))
                fault(describeWidget(a) + " and " + describeWidget(b) + " overlap");
        }
    return faults;
}

// Keeps a picture of the window under the build tree, for a person to look at.
inline bool saveScreenshot(QWidget* window, const QString& name, const QString& directory)
{
    if (!QDir().mkpath(directory)) return false;
    return window->grab().save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

} // namespace voxira::testing
