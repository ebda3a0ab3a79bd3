#pragma once

#include <QFrame>

namespace voxira {

// Slice navigation buttons, from left to right: last, upper, lower, first slice (a stack
// drawn with its first slice at the bottom).
class VxNavigationToolBar : public QFrame {
    Q_OBJECT
public:
    explicit VxNavigationToolBar(QWidget* parent);

signals:
    void lastClicked();
    void nextClicked();
    void previousClicked();
    void firstClicked();
};

} // namespace voxira
