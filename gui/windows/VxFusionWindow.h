#pragma once

#include <QWidget>

namespace voxira {

class VxStack;

// Normalises stacks against each other. An empty window for now.
class VxFusionWindow : public QWidget {
    Q_OBJECT

public:
    VxFusionWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Normalize"));
    }
};

} // namespace voxira
