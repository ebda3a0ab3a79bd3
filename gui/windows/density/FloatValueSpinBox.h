#pragma once

#include <QDoubleSpinBox>

namespace voxira {

// A spin box for a value kept as a float: it accepts as many decimals as it is given, but
// shows no more significant digits than a float holds, without trailing zeros (0.1 reads
// "0.1", not the double nearest to the float, 0.100000001490116).
class FloatValueSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit FloatValueSpinBox(QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
};

} // namespace voxira
