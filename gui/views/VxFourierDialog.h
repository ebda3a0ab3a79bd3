#pragma once

#include <QDialog>

namespace voxira {

class QInputBox;

// "Contour smoothing": asks for a fidelity and a number of Fourier descriptors while the
// caller previews them through the signals; OK keeps them, Cancel reverts.
class VxFourierDialog : public QDialog {
    Q_OBJECT
public:
    explicit VxFourierDialog(QWidget* parent);

    // Both set silently; the maximum is set before the value.
    void setFidelity(int value);
    void setNumDescriptors(int value, int maximum);

signals:
    void fidelityChanged(int value);
    void numDescriptorsChanged(int value);

private:
    QInputBox* fidelityBox_;
    QInputBox* descriptorsBox_;
};

} // namespace voxira
