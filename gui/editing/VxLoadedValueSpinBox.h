#pragma once

#include <QSpinBox>

#include <optional>

namespace voxira {

// An integer box for an optional value: -1 (shown as one space) is undefined. A value
// loaded into it reads back exactly, fractions included, until the user changes the box;
// from then on it reads the shown integer.
class VxLoadedValueSpinBox : public QSpinBox {
    Q_OBJECT

public:
    VxLoadedValueSpinBox(int maximum, QWidget* parent);

    // Shows the value cut toward zero, or blank when undefined.
    void load(std::optional<float> value);
    std::optional<float> read() const;

private:
    std::optional<float> loaded_;
    bool touched_ = true;
    bool loading_ = false;
};

} // namespace voxira
