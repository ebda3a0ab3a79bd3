#pragma once

#include <QFrame>

namespace voxira {

// The content of the about box: the logo beside the version and a few lines on the program.
class VxAboutWidget : public QFrame {
    Q_OBJECT

public:
    explicit VxAboutWidget(QWidget* parent);

    static QString text();
};

} // namespace voxira
