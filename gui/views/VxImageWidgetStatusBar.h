#pragma once

#include <QLabel>
#include <QStatusBar>

namespace voxira {

// Four sunken fields of an image view: image type, size, zoom, and the pixel under the mouse.
class VxImageWidgetStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit VxImageWidgetStatusBar(QWidget* parent = nullptr);
    ~VxImageWidgetStatusBar() override;

    void setTypeText(const QString& text) { typeLabel_->setText(text); }
    void setSizeText(const QString& text) { sizeLabel_->setText(text); }
    void setZoomText(const QString& text) { zoomLabel_->setText(text); }
    void setPixelText(const QString& text) { pixelLabel_->setText(text); }

    QString getTypeText() const { return typeLabel_->text(); }
    QString getSizeText() const { return sizeLabel_->text(); }
    QString getZoomText() const { return zoomLabel_->text(); }
    QString getPixelText() const { return pixelLabel_->text(); }

private:
    QLabel* typeLabel_;
    QLabel* sizeLabel_;
    QLabel* zoomLabel_;
    QLabel* pixelLabel_;
};

} // namespace voxira
