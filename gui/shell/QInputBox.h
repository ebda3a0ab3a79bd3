#pragma once

#include <QWidget>

class QSlider;
class QSpinBox;

namespace voxira {

// An integer input: caption, horizontal slider, spin box and suffix in one row, kept in step.
// A change by the user in either control moves the other silently and then emits
// valueChanged(int) once; the setters emit nothing.
class QInputBox : public QWidget {
    Q_OBJECT
public:
    QInputBox(const QString& caption, QWidget* parent, int minimum, int maximum,
              const QString& suffix);

    int value() const;

signals:
    void valueChanged(int value);

public slots:
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);

private:
    QSlider* slider_;
    QSpinBox* spinBox_;
};

} // namespace voxira
