#pragma once

#include <QFrame>

#include "gui/shell/ImageTransparencyMode.h"
#include "gui/windows/registration/Registration.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace voxira {

class StackSlice;
class VxImageTransparencyModeComboBox;
class VxSliceListWidget;
class VxStack;

// The controls of the registration window: the slice to register (the first slice, the
// fixed reference, is not listed), navigation, view size, transparency mode and frames, the
// names and the current registration with an editable angle, and reset, restore, cancel,
// apply. It only emits; the mediator updates it through the plain operations.
class VxRegistrationPanel : public QFrame {
    Q_OBJECT

public:
    explicit VxRegistrationPanel(QWidget* parent);

    void setStack(VxStack& stack);
    void setSlice(StackSlice& slice);
    // Shows the registration without echoing it, and enables Restore.
    void setRegistration(const Registration& registration);
    void setRestoreEnabled(bool enabled);

    VxSliceListWidget* getSliceList() const { return sliceList_; }
    QLineEdit* getStackNameField() const { return stackName_; }
    QLineEdit* getBackgroundNameField() const { return backgroundName_; }
    QLineEdit* getForegroundNameField() const { return foregroundName_; }
    QLineEdit* getHorizontalShiftField() const { return horizontalShift_; }
    QLineEdit* getVerticalShiftField() const { return verticalShift_; }
    QDoubleSpinBox* getAngleBox() const { return angle_; }
    QPushButton* getRestoreButton() const { return restore_; }
    VxImageTransparencyModeComboBox* getTransparencyModeBox() const { return transparency_; }
    QCheckBox* getFramesCheckBox() const { return frames_; }
    // The push button with the text, or null.
    QPushButton* findButton(const QString& text) const;

signals:
    void sliceClicked(StackSlice& slice);
    void lastClicked();
    void nextClicked();
    void previousClicked();
    void firstClicked();
    void registrationChanged(const Registration& registration);
    void resetClicked();
    void restoreClicked();
    void cancelClicked();
    void applyClicked();
    void biggerClicked();
    void smallerClicked();
    void transparencyModeChanged(ImageTransparencyMode mode);
    void framesEnabled(bool enabled);

public slots:
    void sliceSelectionChange();
    void registrationChange();

private:
    VxStack* stack_ = nullptr;
    StackSlice* slice_ = nullptr;
    VxSliceListWidget* sliceList_;
    QLineEdit* stackName_;
    QLineEdit* backgroundName_;
    QLineEdit* foregroundName_;
    QLineEdit* horizontalShift_;
    QLineEdit* verticalShift_;
    QDoubleSpinBox* angle_;
    QPushButton* restore_;
    VxImageTransparencyModeComboBox* transparency_;
    QCheckBox* frames_;
};

} // namespace voxira
