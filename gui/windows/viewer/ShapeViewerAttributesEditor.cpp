/*
 * Builds a form for shape display attributes and converts between a ShapePainterAttributesGL and
 * its controls. setAttributes fills the controls and keeps a copy in stored; getUserAttributes
 * reads back only the values the controls define. Apply copies the user values into stored and
 * emits attributesChanged, and Cancel reloads stored. In immediate mode every control change emits
 * attributesChanged directly. Display modes and symbol types are integer codes that index name
 * tables, whose entry 0 is the blank "undefined" choice.
 */
#include "gui/windows/viewer/ShapeViewerAttributesEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>
#include <cmath>

#include "gui/shell/VxPrompter.h"

namespace voxira {

namespace {

// The position in each table is the attribute code, so entries must not be reordered. Entry 0 is
// the empty name and becomes the blank first combo item.
const std::array<const char*, 6> displayModeNames = {"",     "Symbol", "Curve", "Symbol+Curve",
                                                     "Mesh", "Surface"};
const std::array<const char*, 6> symbolTypeNames = {"",     "Dot",         "Sphere",
                                                    "Cube", "Tetrahedron", "Diamond"};

// Codes outside the table give the empty name. Example: nameOf(displayModeNames, 9) is "", which
// selectByName matches to the blank item 0.
QString nameOf(const std::array<const char*, 6>& names, int code)
{
    return code >= 0 && code < int(names.size()) ? QString::fromLatin1(names[size_t(code)])
                                                 : QString();
}

// The search starts at 1, so the blank name and any unknown name both give 0, which callers treat
// as undefined.
int codeOf(const std::array<const char*, 6>& names, const QString& name)
{
    for (size_t i = 1; i < names.size(); ++i)
        if (name == QLatin1String(names[i])) return int(i);
    return 0;
}

// Leaves the current item unchanged when no text matches.
void selectByName(QComboBox* box, const QString& name)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == name) {
            box->setCurrentIndex(i);
            return;
        }
}

// A float attribute shown in a spin box: truncated toward zero, -1 when undefined; values
// beyond int (or not a number) go to the box's ends.
int spinValue(bool defined, float value, const QSpinBox* box)
{
    if (!defined) return -1;
    if (std::isnan(value)) return box->minimum();
    // Compared in double, so a value beyond int range is clamped before any cast. Examples: 12.7
    // gives 12, 300 in the opacity box gives 255, and -3.5 gives -3, which clamps to -1 and so
    // reads back as undefined.
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated <= box->minimum()) return box->minimum();
    if (truncated >= box->maximum()) return box->maximum();
    return static_cast<int>(truncated);
}

QSpinBox* attributeSpinBox(int maximum, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // -1 is the undefined value; the special text shows it as a blank box.
    box->setRange(-1, maximum);
    box->setSpecialValueText(QStringLiteral(" "));
    box->setValue(0);
    return box;
}

QCheckBox* flagBox(const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    // Three states: partially checked means undefined, and the other two set the flag.
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    return box;
}

void loadFlag(QCheckBox* box, bool defined, bool (ShapePainterAttributesGL::*get)() const,
              const ShapePainterAttributesGL& a)
{
    // get is a getter of ShapePainterAttributesGL, read only when the attribute is defined.
    box->setCheckState(defined ? ((a.*get)() ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
}

} // namespace

ShapeViewerAttributesEditor::ShapeViewerAttributesEditor(QWidget* parent) : QFrame(parent)
{
    auto* inner = new QFrame(this);
    auto* grid = new QGridLayout(inner);
    grid->setSpacing(5);
    grid->setContentsMargins(5, 5, 5, 5);

    displayModeBox = new QComboBox(inner);
    for (const char* name : displayModeNames)
        displayModeBox->addItem(QString::fromLatin1(name));
    symbolBox = new QComboBox(inner);
    for (const char* name : symbolTypeNames)
        symbolBox->addItem(QString::fromLatin1(name));
    symbolSizeBox = attributeSpinBox(1000, inner);
    lineWidthBox = attributeSpinBox(100, inner);
    opacityBox = attributeSpinBox(255, inner);
    shininessBox = attributeSpinBox(128, inner);
    smoothingBox = attributeSpinBox(25, inner);
    colorButton = new QPushButton(QStringLiteral("Select..."), inner);
    beginCapBox = flagBox(QStringLiteral("Off"), inner);
    endCapBox = flagBox(QStringLiteral("Off"), inner);
    visibleBox = flagBox(QStringLiteral("On"), inner);

    // Each caption goes in column 0 and its control in column 1, one row per pair in this order.
    const std::pair<const char*, QWidget*> rows[] = {
        {"Display mode", displayModeBox}, {"Vertex symbol", symbolBox},
        {"Symbol size", symbolSizeBox},   {"Line width", lineWidthBox},
        {"Opacity", opacityBox},          {"Shininess", shininessBox},
        {"Smoothing", smoothingBox},      {"Color", colorButton},
        {"Begin cap", beginCapBox},       {"End cap", endCapBox},
        {"Visible", visibleBox}};
    int row = 0;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), inner), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    }

    buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(5, 5, 5, 5);
    buttonRow->setSpacing(5);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttonRow->addStretch();
    buttonRow->addWidget(applyButton);
    buttonRow->addWidget(cancelButton);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(inner);
    layout->addLayout(buttonRow);

    using Self = ShapeViewerAttributesEditor;
    // activated fires only on a choice by the user. valueChanged and stateChanged also fire when
    // setAttributes sets the value.
    for (QComboBox* box : {displayModeBox, symbolBox})
        connect(box, &QComboBox::activated, this, &Self::attributeChange);
    for (QSpinBox* box : {symbolSizeBox, lineWidthBox, opacityBox, shininessBox, smoothingBox})
        connect(box, &QSpinBox::valueChanged, this, &Self::attributeChange);
    for (QCheckBox* box : {beginCapBox, endCapBox, visibleBox})
        connect(box, &QCheckBox::stateChanged, this, &Self::attributeChange);
    connect(applyButton, &QPushButton::clicked, this, &Self::applyUserChanges);
    connect(cancelButton, &QPushButton::clicked, this, &Self::cancelUserChanges);
    connect(colorButton, &QPushButton::clicked, this, &Self::runColorSelection);

    // Disabled until enabled from outside. The size is fixed to the layout's minimum hint.
    setEnabled(false);
    setFixedSize(minimumSizeHint());
}

ShapeViewerAttributesEditor::~ShapeViewerAttributesEditor() = default;

void ShapeViewerAttributesEditor::setAttributes(const ShapePainterAttributesGL& a)
{
    // This blocks the editor's own signals, not those of its controls. Control changes still reach
    // attributeChange, but its attributesChanged is swallowed while loading.
    const QSignalBlocker block(this);
    if (a.hasDisplayMode())
        selectDisplayMode(displayModeBox, a.getDisplayMode());
    else
        displayModeBox->setCurrentIndex(0);
    if (a.hasSymbolType())
        selectSymbolType(symbolBox, a.getSymbolType());
    else
        symbolBox->setCurrentIndex(0);
    symbolSizeBox->setValue(spinValue(a.hasSymbolSize(), a.getSymbolSize(), symbolSizeBox));
    lineWidthBox->setValue(spinValue(a.hasLineWidth(), a.getLineWidth(), lineWidthBox));
    opacityBox->setValue(spinValue(a.hasTransparency(), a.getTransparency(), opacityBox));
    shininessBox->setValue(spinValue(a.hasShininess(), a.getShininess(), shininessBox));
    smoothingBox->setValue(a.hasSmoothing() ? a.getSmoothing() : -1);
    // The editor keeps its own copy of the colour; null means undefined, since no control shows
    // it.
    if (a.hasColor())
        color = std::make_unique<Vector<int>>(*a.getColor());
    else
        color.reset();
    loadFlag(beginCapBox, a.hasBeginCapFlag(), &ShapePainterAttributesGL::getBeginCapFlag, a);
    loadFlag(endCapBox, a.hasEndCapFlag(), &ShapePainterAttributesGL::getEndCapFlag, a);
    loadFlag(visibleBox, a.hasVisibility(), &ShapePainterAttributesGL::getVisibility, a);
    // Stored last, so it always matches what the controls were just loaded with.
    stored = a;
}

void ShapeViewerAttributesEditor::clearAttributes()
{
    ShapePainterAttributesGL none;
    none.clear();
    setAttributes(none);
}

ShapePainterAttributesGL ShapeViewerAttributesEditor::getUserAttributes() const
{
    ShapePainterAttributesGL a;
    a.clear();
    // Code 0 (the blank item) leaves the symbol type undefined.
    const int symbol = symbolTypeFromName(symbolBox->currentText());
    if (symbol != 0) a.setSymbolType(symbol);
    // Only -1 means undefined; 0 is a real value that is set.
    if (symbolSizeBox->value() >= 0) a.setSymbolSize(static_cast<float>(symbolSizeBox->value()));
    if (lineWidthBox->value() >= 0) a.setLineWidth(static_cast<float>(lineWidthBox->value()));
    if (opacityBox->value() >= 0) a.setTransparency(static_cast<float>(opacityBox->value()));
    if (shininessBox->value() >= 0) a.setShininess(static_cast<float>(shininessBox->value()));
    if (smoothingBox->value() >= 0) a.setSmoothing(smoothingBox->value());
    if (color) a.setColor(*color);
    // Partially checked leaves the flag undefined; otherwise it is set to whether the box is
    // checked.
    if (beginCapBox->checkState() != Qt::PartiallyChecked)
        a.setBeginCapFlag(beginCapBox->checkState() == Qt::Checked);
    if (endCapBox->checkState() != Qt::PartiallyChecked)
        a.setEndCapFlag(endCapBox->checkState() == Qt::Checked);
    if (visibleBox->checkState() != Qt::PartiallyChecked)
        a.setVisibility(visibleBox->checkState() == Qt::Checked);
    const int mode = displayModeFromName(displayModeBox->currentText());
    if (mode != 0) a.setDisplayMode(mode);
    return a;
}

void ShapeViewerAttributesEditor::setImmediateMode(bool on)
{
    // An unchanged mode returns early without touching the buttons.
    if (on == immediateMode) return;
    immediateMode = on;
    applyButton->setVisible(!on);
    cancelButton->setVisible(!on);
    buttonRow->setEnabled(!on);
}

QString ShapeViewerAttributesEditor::displayModeName(int mode)
{
    return nameOf(displayModeNames, mode);
}

QString ShapeViewerAttributesEditor::symbolTypeName(int type)
{
    return nameOf(symbolTypeNames, type);
}

int ShapeViewerAttributesEditor::displayModeFromName(const QString& name)
{
    return codeOf(displayModeNames, name);
}

int ShapeViewerAttributesEditor::symbolTypeFromName(const QString& name)
{
    return codeOf(symbolTypeNames, name);
}

void ShapeViewerAttributesEditor::selectDisplayMode(QComboBox* box, int mode)
{
    selectByName(box, displayModeName(mode));
}

void ShapeViewerAttributesEditor::selectSymbolType(QComboBox* box, int type)
{
    selectByName(box, symbolTypeName(type));
}

void ShapeViewerAttributesEditor::attributeChange()
{
    // Outside immediate mode, changes wait for Apply.
    if (immediateMode) emit attributesChanged();
}

void ShapeViewerAttributesEditor::applyUserChanges()
{
    // Stored is updated before the signal, so listeners reading getStoredAttributes see the
    // applied values.
    stored = getUserAttributes();
    emit attributesChanged();
}

void ShapeViewerAttributesEditor::cancelUserChanges()
{
    // A copy, because setAttributes ends by assigning to stored, the object it would otherwise be
    // reading from.
    const ShapePainterAttributesGL previous = stored;
    setAttributes(previous);
}

void ShapeViewerAttributesEditor::runColorSelection()
{
    // Only a colour with at least three components seeds the dialog; otherwise it starts from a
    // default QColor.
    const QColor initial = color && color->getSize() >= 3
                               ? QColor((*color)[0], (*color)[1], (*color)[2], 255)
                               : QColor();
    const QColor chosen = VxPrompter::getColor(initial, this);
    // An invalid result leaves the colour unchanged and announces nothing.
    if (!chosen.isValid()) return;
    if (!color) color = std::make_unique<Vector<int>>(3);
    // Components beyond the third are kept; only red, green and blue are overwritten.
    if (color->getSize() < 3) color->setSize(3);
    (*color)[0] = chosen.red();
    (*color)[1] = chosen.green();
    (*color)[2] = chosen.blue();
    // The colour has no control whose signal would call this, so the change is announced here.
    attributeChange();
}

} // namespace voxira
