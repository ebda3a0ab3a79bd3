#pragma once

#include <QFrame>
#include <QString>

#include <memory>

#include "core/foundation/Vector.h"
#include "core/gl/ShapePainterAttributesGL.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QSpinBox;

namespace voxira {

// A form over a set of shape display attributes. An undefined attribute shows as a blank
// spin box (at -1), a partially checked box or the empty combo item, and only what the
// controls define is handed back, so one editor can show what several painters share.
class ShapeViewerAttributesEditor : public QFrame {
    Q_OBJECT

public:
    explicit ShapeViewerAttributesEditor(QWidget* parent = nullptr);
    ~ShapeViewerAttributesEditor() override;

    // Loads the controls silently and keeps a copy.
    void setAttributes(const ShapePainterAttributesGL& attributes);
    void clearAttributes();
    // What the controls define; the stored attributes stay.
    ShapePainterAttributesGL getUserAttributes() const;
    const ShapePainterAttributesGL& getStoredAttributes() const { return stored; }

    // On: every change is announced at once and Apply and Cancel are hidden.
    void setImmediateMode(bool on);
    bool isImmediateMode() const { return immediateMode; }

    static QString displayModeName(int mode);
    static QString symbolTypeName(int type);
    static int displayModeFromName(const QString& name);
    static int symbolTypeFromName(const QString& name);
    static void selectDisplayMode(QComboBox* box, int mode);
    static void selectSymbolType(QComboBox* box, int type);

signals:
    void attributesChanged();

public slots:
    void attributeChange();
    void applyUserChanges();
    void cancelUserChanges();
    void runColorSelection();

private:
    ShapePainterAttributesGL stored;
    std::unique_ptr<Vector<int>> color;
    QComboBox* displayModeBox;
    QComboBox* symbolBox;
    QSpinBox* symbolSizeBox;
    QSpinBox* lineWidthBox;
    QSpinBox* opacityBox;
    QSpinBox* shininessBox;
    QSpinBox* smoothingBox;
    QPushButton* colorButton;
    QCheckBox* visibleBox;
    QCheckBox* beginCapBox;
    QCheckBox* endCapBox;
    QPushButton* applyButton;
    QPushButton* cancelButton;
    QHBoxLayout* buttonRow;
    bool immediateMode = false;
};

} // namespace voxira
