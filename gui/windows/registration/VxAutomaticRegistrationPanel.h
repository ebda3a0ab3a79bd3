#pragma once

#include <QFrame>

#include "gui/windows/registration/VxAutomaticRegistrationConfig.h"

class QCheckBox;

namespace voxira {

// Starts the automatic registration of the current slice or, when checked, of all slices.
class VxAutomaticRegistrationPanel : public QFrame {
    Q_OBJECT

public:
    explicit VxAutomaticRegistrationPanel(QWidget* parent);

    QCheckBox* getAllSlicesCheckBox() const { return allSlices_; }

signals:
    void runClicked(const VxAutomaticRegistrationConfig& config);

public slots:
    void runClicked();

private:
    QCheckBox* allSlices_;
};

} // namespace voxira
