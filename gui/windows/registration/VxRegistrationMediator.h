#pragma once

#include <QObject>
#include <QString>

#include <string>

#include "core/foundation/ProgressSubject.h"
#include "gui/shell/VxEventClient.h"
#include "gui/windows/registration/Registration.h"
#include "gui/windows/registration/VxAutomaticRegistrationConfig.h"

namespace voxira {

template <class T> class Matrix;
template <class T> class Vector;
class StackSlice;
class VxAutomaticRegistrationPanel;
class VxRegistrationCanvas;
class VxRegistrationPanel;
class VxRegistrationStatusBar;
class VxRegistrationToolBar;
class VxRegistrationWindow;
class VxStack;

// The logic of the registration window: the stack and the slice being registered, the
// pending registration of that slice, navigation, applying a registration and telling the
// application, and the automatic registration by principal axes of one slice or all.
//
// Failures (an unreadable image, a registration that cannot be computed) are shown to the
// user and leave the slice's transform as it was. While a slice loads or a registration
// runs, requests from the widgets are ignored.
class VxRegistrationMediator : public QObject, public VxEventClient, public ProgressSubject {
    Q_OBJECT

public:
    explicit VxRegistrationMediator(VxRegistrationWindow* window);
    ~VxRegistrationMediator() override;

    void setAutomaticRegistrationPanel(VxAutomaticRegistrationPanel* panel);
    void setCanvas(VxRegistrationCanvas* canvas);
    void setPanel(VxRegistrationPanel* panel);
    void setStatusBar(VxRegistrationStatusBar* statusBar);
    void setToolBar(VxRegistrationToolBar* toolBar);
    void initialize();

    // UsageError for a stack of fewer than 2 slices. No slice is chosen.
    void setStack(VxStack& stack);
    // Forgets the stack and the slice (the stack is closing).
    void releaseStack();

    VxStack* getStack() const { return stack_; }
    StackSlice* getCurrentSlice() const { return slice_; }
    const Registration& getRegistration() const { return registration_; }
    // A slice is loading or a registration runs.
    bool isBusy() const;

    // The slice registration of a principal-axes result over (row, column) coordinates:
    // the angle in (x, y) coordinates wrapped into [0, 360), the shift between the two image
    // centres truncated toward zero. MathError when the angle or a shift is not finite or
    // does not fit an int.
    static Registration registrationFromPrincipalAxes(const Matrix<double>& rotation,
                                                      const Vector<double>& translation,
                                                      int sourceRows, int sourceCols,
                                                      int targetRows, int targetCols);

    void sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event) override;
    // A slice of the stack came or went: a current slice that left is replaced by the one now
    // in its place (its pending registration is dropped), a new background is loaded, and
    // with fewer than 2 slices nothing is shown.
    void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action) override;

public slots:
    void setSlice(StackSlice& slice);
    void setSlice(const QString& name);
    void setFirstSlice();
    void setNextSlice();
    void setPreviousSlice();
    void setLastSlice();
    void setRegistration(const Registration& registration);
    void reset();
    void restore();
    void apply();
    // Closes the window; also the cancellation of this mediator as a progress subject.
    void cancel() override;
    void increaseScale();
    void decreaseScale();
    void runAutomaticRegistration(const VxAutomaticRegistrationConfig& config);
    void registerCurrentSlice();
    void registerAllSlices();

private:
    void chooseSlice(StackSlice& slice);
    void showRegistration(const Registration& registration);
    void applyRegistration();
    void changeScale(int percent);
    // False when the registration failed (and was reported).
    bool registerSlice();
    void warn(const StackSlice& slice, const QString& what, std::exception_ptr error);
    void followStackChange(int index);
    // Runs a stack change that came while the canvas was loading.
    void settleStackChange();
    bool canNavigate() const;

    VxStack* stack_ = nullptr;
    StackSlice* slice_ = nullptr;
    Registration registration_;
    VxRegistrationWindow* window_;
    VxAutomaticRegistrationPanel* automaticPanel_ = nullptr;
    VxRegistrationCanvas* canvas_ = nullptr;
    VxRegistrationPanel* panel_ = nullptr;
    VxRegistrationStatusBar* statusBar_ = nullptr;
    VxRegistrationToolBar* toolBar_ = nullptr;
    int busy_ = 0;
    // A change of the stack's slices waits for the canvas to finish loading.
    bool stackChangePending_ = false;
    int pendingIndex_ = 0;
};

} // namespace voxira
