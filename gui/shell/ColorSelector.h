#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

namespace voxira {

// A button whose face shows a colour; clicking it asks for a new one.
class ColorSelector : public QWidget {
    Q_OBJECT
public:
    explicit ColorSelector(QWidget* parent);

    QColor value() const { return color_; }
    void updateSwatch();

signals:
    void valueChanged(const QColor& color);

public slots:
    // Stores the colour silently.
    void setValue(const QColor& color);
    // The colour dialog on the current colour; a choice is stored and announced.
    void runColorDialog();

private:
    QColor color_;
    QPushButton* button_;
};

} // namespace voxira
