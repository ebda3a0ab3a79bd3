#pragma once

// Widget drivers for the model list dialogs: buttons found by text, list entries clicked by
// name (Ctrl for a further one), texts typed into line edits, all with QTest on shown widgets.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <string>

namespace voxira::testing {

inline QPushButton* buttonNamed(const QWidget* root, const QString& text)
{
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

inline void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << "no row " << row;
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(item).center());
}

// Clicks the first entry of that name; with extend, adds it to the selection.
inline void clickName(QListWidget* list, const QString& name, bool extend = false)
{
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << "no entry " << name.toStdString();
    clickRow(list, list->row(found.front()), extend ? Qt::ControlModifier : Qt::NoModifier);
}

inline void clickNames(QListWidget* list, const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i)
        clickName(list, names[i], i > 0);
}

inline QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Replaces the text as a user would: select all, then type.
inline void typeText(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

} // namespace voxira::testing
