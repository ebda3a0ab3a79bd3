#pragma once

#include <QString>

class QWidget;

namespace voxira {

// How long a note about finished work stays in a status line, in milliseconds.
constexpr int statusNoteTimeout = 10000;

// Shows one line about finished work (what was written, and where) in the status bar of the
// window holding the widget, or in the root window's when that window has none. Nothing when
// there is neither.
void showStatusNote(QWidget* origin, const QString& text);

// Shows a note in the root window's status line: in `window` when it is a root window, else in
// the first root window. The root window sets it, as this floor cannot see that window.
using RootStatusNote = void (*)(QWidget* window, const QString& text);
void setRootStatusNote(RootStatusNote note);

// "1 model", "2 models": the count and the noun, plural unless the count is one.
QString countOf(int count, const QString& singular, const QString& plural);

} // namespace voxira
