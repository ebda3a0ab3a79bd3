#pragma once

#include <QObject>

class QWidget;

namespace voxira {

// Watches every dialog of the application as it is shown:
// - a dialog is made at least as wide as its title needs in a window manager's title bar
//   (beside the title's buttons) and as its layout's widest row;
// - a modal dialog comes up above the program's tool windows that stay on top (the
//   overview, the vertex edition tools), which would otherwise cover its buttons.
class DialogPlacement : public QObject {
    Q_OBJECT

public:
    // Installs the one watcher on the application object (again is harmless).
    static void install();
    static void uninstall();

    // The width a window needs to show its whole title in a title bar.
    static int titleWidth(const QWidget* window);
    // Widens the window to its title and its layout's minimum width; true when it grew.
    static bool fitWidth(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogPlacement() = default;
};

} // namespace voxira
