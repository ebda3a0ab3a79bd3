#pragma once

#include <QWidget>

namespace voxira {

class VxStack;

// The 3-D rendering of a stack. An empty window for now.
class VxRenderingWindow : public QWidget {
    Q_OBJECT

public:
    VxRenderingWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Rendering"));
    }
    void setStack(VxStack* stack) { stack_ = stack; }

private:
    VxStack* stack_ = nullptr;
};

} // namespace voxira
