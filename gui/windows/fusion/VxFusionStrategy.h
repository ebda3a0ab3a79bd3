#pragma once

#include <QString>

namespace voxira {

// Which of the three optional steps of a fusion run are carried out, and how: alignment of
// the reference shapes' centres and axes, rigid registration (0 global, 2 onto a template
// stack) and warping (0 polynomials of a degree, 1 thin-plate splines). A plain value.
class VxFusionStrategy {
public:
    // No step; global registration without template; polynomials of degree 2.
    VxFusionStrategy() = default;

    bool getAlignment() const { return alignment_; }
    void setAlignment(bool alignment) { alignment_ = alignment; }
    bool getRegistration() const { return registration_; }
    void setRegistration(bool registration) { registration_ = registration; }
    int getRegistrationMode() const { return registrationMode_; }
    void setRegistrationMode(int mode) { registrationMode_ = mode; }
    const QString& getTemplateStack() const { return templateStack_; }
    void setTemplateStack(const QString& name) { templateStack_ = name; }
    bool getWarping() const { return warping_; }
    void setWarping(bool warping) { warping_ = warping; }
    int getWarpingMethod() const { return warpingMethod_; }
    void setWarpingMethod(int method) { warpingMethod_ = method; }
    int getDegree() const { return degree_; }
    void setDegree(int degree) { degree_ = degree; }

private:
    bool alignment_ = false;
    bool registration_ = false;
    int registrationMode_ = 0;
    QString templateStack_;
    bool warping_ = false;
    int warpingMethod_ = 0;
    int degree_ = 2;
};

} // namespace voxira
