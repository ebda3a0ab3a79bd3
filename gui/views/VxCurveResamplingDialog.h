#pragma once

#include <QDialog>

namespace voxira {

class QInputBox;

// Asks for a number of vertices while the caller previews it through the signal; OK keeps
// it, Cancel reverts.
class VxCurveResamplingDialog : public QDialog {
    Q_OBJECT
public:
    VxCurveResamplingDialog(QWidget* parent, const QString& title, const QString& label);

    // All set silently.
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setNumVertices(int value);

signals:
    void numVerticesChanged(int value);

private:
    QInputBox* box_;
};

} // namespace voxira
