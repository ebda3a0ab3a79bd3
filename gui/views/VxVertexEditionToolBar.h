#pragma once

#include <QWidget>

class QAction;
class QToolBar;

namespace voxira {

// "Vertex edition tools": a floating tool window, above the others, holding one tool bar.
// Its owner shows, hides and deletes it.
class VxVertexEditionToolBar : public QWidget {
    Q_OBJECT
public:
    VxVertexEditionToolBar();

    using QWidget::addAction;
    void addAction(QAction* action);

private:
    QToolBar* toolBar_;
};

} // namespace voxira
