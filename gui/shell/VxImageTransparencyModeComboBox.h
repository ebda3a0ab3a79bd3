#pragma once

#include <QComboBox>

#include "gui/shell/ImageTransparencyMode.h"

namespace voxira {

// The five image transparency modes, each item holding its mode; only a choice by the user
// emits activated(ImageTransparencyMode).
class VxImageTransparencyModeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit VxImageTransparencyModeComboBox(QWidget* parent);

signals:
    void activated(ImageTransparencyMode mode);

public slots:
    void itemActivation(int index);
};

} // namespace voxira
