/*
 * Builds the item properties panel and converts between a ModelItemProperties value and its
 * widgets, where a blank field stands for an undefined property. setProperties fills the widgets
 * while this object's signals are blocked, then emits modified() once. User edits of the combo,
 * spin boxes and check boxes emit modified() directly. getProperties reads the widgets back,
 * setting only the properties whose field is not blank. The colour is kept in color_ rather than
 * in a widget and changes only through setProperties or runColorSelection. The combo entries and
 * itemEditorSymbols must keep the same order, since symbolOfEntry and entryOfSymbol map positions
 * through that table.
 */
#include "gui/editing/VxModelItemPropertiesEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

#include "gui/editing/VxLoadedValueSpinBox.h"
#include "gui/editing/VxOptionalFields.h"
#include "gui/shell/VxPrompter.h"

namespace voxira {

namespace {

// Combo entries "Dot", "Sphere", "Cube", "Diamond", "Tetrahedron" as codes.
constexpr std::array<int, 5> itemEditorSymbols{VertexSymbol::Dot, VertexSymbol::Sphere,
                                               VertexSymbol::Cube, VertexSymbol::Diamond,
                                               VertexSymbol::Tetrahedron};

} // namespace

// The blocker at the end of the constructor hides the modified() emissions caused by setting the
// initial blank states.
VxModelItemPropertiesEditor::VxModelItemPropertiesEditor(QWidget* parent) : QWidget(parent)
{
    auto* box = new QGroupBox(QStringLiteral("Item properties"), this);
    auto* grid = new QGridLayout(box);
    grid->setSpacing(5);
    grid->setContentsMargins(5, 5, 5, 5);
    colorButton_ = new QPushButton(QStringLiteral("Color"), box);
    thickness_ = new VxLoadedValueSpinBox(100, box);
    pointSize_ = new VxLoadedValueSpinBox(100, box);
    vertexSymbol_ = new QComboBox(box);
    vertexSymbol_->addItems({"Dot", "Sphere", "Cube", "Diamond", "Tetrahedron"});
    filledIn_ = optional_fields::newTriStateBox("Fill vertex symbols", box);
    renderingVisible_ = optional_fields::newTriStateBox("Rendering visible", box);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Color", colorButton_},
        {"Vertex symbol", vertexSymbol_},
        {"Line width", thickness_},
        {"Point size", pointSize_},
    };
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), box), row, 0);
        grid->addWidget(field, row++, 1);
    }
    grid->addWidget(filledIn_, row++, 0, 1, 2);
    grid->addWidget(renderingVisible_, row, 0, 1, 2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);

    connect(colorButton_, &QPushButton::clicked, this,
            &VxModelItemPropertiesEditor::runColorSelection);
    connect(vertexSymbol_, &QComboBox::activated, this, &VxModelItemPropertiesEditor::modified);
    for (VxLoadedValueSpinBox* spin : {thickness_, pointSize_})
        connect(spin, &QSpinBox::valueChanged, this, &VxModelItemPropertiesEditor::modified);
    for (QCheckBox* check : {filledIn_, renderingVisible_})
        connect(check, &QCheckBox::stateChanged, this, &VxModelItemPropertiesEditor::modified);
    {
        const QSignalBlocker blocker(this);
        // Index -1 shows no entry, which getProperties reads as an undefined vertex symbol.
        vertexSymbol_->setCurrentIndex(-1);
        optional_fields::showFlag(filledIn_, std::nullopt);
        optional_fields::showFlag(renderingVisible_, std::nullopt);
    }
}

VxModelItemPropertiesEditor::~VxModelItemPropertiesEditor() = default;

int VxModelItemPropertiesEditor::symbolOfEntry(int entry)
{
    // at() throws std::out_of_range for an entry outside 0 to 4. getProperties calls it only when
    // the combo has a current entry. For example, entry 2 gives VertexSymbol::Cube.
    return itemEditorSymbols.at(static_cast<std::size_t>(entry));
}

int VxModelItemPropertiesEditor::entryOfSymbol(int symbol)
{
    // A linear search that returns the first matching position. The -1 for an unknown code makes
    // setCurrentIndex show no entry, so such a symbol reads back as undefined.
    for (std::size_t i = 0; i < itemEditorSymbols.size(); ++i)
        if (itemEditorSymbols[i] == symbol) return static_cast<int>(i);
    return -1;
}

void VxModelItemPropertiesEditor::setProperties(const ModelItemProperties& p)
{
    // Loading values equal to those already shown emits nothing, so repeated loads of the same
    // item stay silent.
    if (p == getProperties()) return;
    {
        // The blocker stops the child widgets' signals, which are forwarded to modified(), from
        // firing once per field while the fields are loaded.
        const QSignalBlocker blocker(this);
        if (p.hasColor())
            color_ = std::make_unique<Vector<int>>(p.getColor());
        else
            color_.reset();
        vertexSymbol_->setCurrentIndex(p.hasVertexSymbol() ? entryOfSymbol(p.getVertexSymbol())
                                                           : -1);
        thickness_->load(p.hasThickness() ? std::optional<float>(p.getThickness()) : std::nullopt);
        pointSize_->load(p.hasPointSize() ? std::optional<float>(p.getPointSize()) : std::nullopt);
        optional_fields::showFlag(filledIn_, p.hasFilledIn() ? std::optional<bool>(p.getFilledIn())
                                                             : std::nullopt);
        optional_fields::showFlag(
            renderingVisible_,
            p.hasRenderingVisible() ? std::optional<bool>(p.getRenderingVisible()) : std::nullopt);
    }
    // This is emitted after the blocker's scope ends, so receivers get a single signal and see
    // every field already loaded.
    emit modified();
}

void VxModelItemPropertiesEditor::clear()
{
    // If the fields already read back as an empty ModelItemProperties, the early return in
    // setProperties means no signal is emitted.
    setProperties(ModelItemProperties());
}

ModelItemProperties VxModelItemPropertiesEditor::getProperties() const
{
    ModelItemProperties p;
    // Each property is set only when its field is not blank, so undefined values stay undefined in
    // the result.
    if (color_) p.setColor(*color_);
    if (vertexSymbol_->currentIndex() != -1)
        p.setVertexSymbol(symbolOfEntry(vertexSymbol_->currentIndex()));
    if (auto v = thickness_->read()) p.setThickness(*v);
    if (auto v = pointSize_->read()) p.setPointSize(*v);
    if (auto f = optional_fields::readFlag(filledIn_)) p.setFilledIn(*f);
    if (auto f = optional_fields::readFlag(renderingVisible_)) p.setRenderingVisible(*f);
    return p;
}

void VxModelItemPropertiesEditor::runColorSelection()
{
    // The dialog starts from the current colour at full alpha, or from an invalid QColor when no
    // colour is defined.
    const QColor start = color_ ? QColor((*color_)[0], (*color_)[1], (*color_)[2], 255) : QColor();
    const QColor chosen = VxPrompter::getColor(start, this);
    // An invalid result leaves color_ unchanged and emits nothing.
    if (!chosen.isValid()) return;
    // A three-element vector is allocated on the first choice, before the red, green and blue
    // channels are written into it.
    if (!color_) color_ = std::make_unique<Vector<int>>(3);
    (*color_)[0] = chosen.red();
    (*color_)[1] = chosen.green();
    (*color_)[2] = chosen.blue();
    emit modified();
}

} // namespace voxira
