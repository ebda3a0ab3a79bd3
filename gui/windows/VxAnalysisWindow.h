#pragma once

#include <QWidget>

namespace voxira {

class VxStack;

// Measures the models of a stack. An empty window for now.
class VxAnalysisWindow : public QWidget {
    Q_OBJECT

public:
    VxAnalysisWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Analysis"));
        show();
    }
    void setStack(VxStack* stack) { stack_ = stack; }

private:
    VxStack* stack_ = nullptr;
};

} // namespace voxira
