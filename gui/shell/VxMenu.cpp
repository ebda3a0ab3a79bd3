/*
 * Turns a triggered action into its name: string data when present, else the action text.
 */
#include "gui/shell/VxMenu.h"

#include <QAction>

namespace voxira {

VxMenu::VxMenu(const QString& title, QWidget* parent) : QMenu(title, parent)
{
    connect(this, qOverload<QAction*>(&QMenu::triggered), this, &VxMenu::actionTriggered);
}

void VxMenu::actionTriggered(QAction* action)
{
    const QVariant data = action->data();
    // Only data of type QString counts; any other data, or none, falls back to the text, which may
    // contain "&" mnemonics.
    if (data.typeId() == QMetaType::QString)
        emit triggered(data.toString());
    else
        emit triggered(action->text());
}

} // namespace voxira
