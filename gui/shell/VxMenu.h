#pragma once

#include <QMenu>

namespace voxira {

// A menu that reports the chosen entry by name: the action's data when it holds a string
// (names that may contain "&", which Qt would read as a mnemonic in the text), else its text.
class VxMenu : public QMenu {
    Q_OBJECT
public:
    VxMenu(const QString& title, QWidget* parent);

signals:
    void triggered(const QString& name);

public slots:
    void actionTriggered(QAction* action);
};

} // namespace voxira
