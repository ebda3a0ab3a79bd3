#pragma once

#include <gtest/gtest.h>

#include "tests/support/WindowActivation.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace voxira::testing {

// Types a path into the name field of a running widget-based file dialog and presses Enter,
// as a user does who writes where the file or folder goes instead of browsing to it.
inline void typeIntoFileDialog(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << "not a file dialog";
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr) << "not a widget-based file dialog";
    // Typing goes to the focused field of the active dialog, as the user's keys do (the
    // dialog follows the text only while the field has the focus).
    activateForInput(dialog);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus()) << "the name field cannot take the focus";
    edit->selectAll();
    QTest::keyClicks(edit, path);
    // The completion list that typing opens would take the Enter key.
    if (QCompleter* completer = edit->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace voxira::testing
