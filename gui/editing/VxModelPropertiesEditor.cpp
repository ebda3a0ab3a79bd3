/*
 * Builds the model properties panel and converts between ModelProperties and its combo boxes, spin
 * boxes and three-state check boxes, where a blank field means undefined. setProperties runs
 * without a signal blocker, so loading can emit modified() through the spin boxes' valueChanged
 * and the check boxes' stateChanged. The combos are connected through activated, which only user
 * choices emit. getProperties stores only fields that are not blank. The combo positions are used
 * directly as the primitive and rendering mode codes, so the entry order matters.
 */
#include "gui/editing/VxModelPropertiesEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/editing/VxLoadedValueSpinBox.h"
#include "gui/editing/VxOptionalFields.h"

namespace voxira {

VxModelPropertiesEditor::VxModelPropertiesEditor(QWidget* parent) : QWidget(parent)
{
    auto* box = new QGroupBox(QStringLiteral("Model properties"), this);
    auto* grid = new QGridLayout(box);
    grid->setSpacing(5);
    grid->setContentsMargins(5, 5, 5, 5);
    primitive_ = new QComboBox(box);
    // The entry position is the stored primitive code; showCode's count of 3 must match these
    // entries.
    primitive_->addItems({"Polygon", "Polyline", "Polypoint"});
    renderingMode_ = new QComboBox(box);
    // The four entries match the count of 4 passed to showCode for the rendering mode.
    renderingMode_->addItems({"Vertex", "Curve", "Wireframe", "Surface"});
    transparency_ = new VxLoadedValueSpinBox(255, box);
    brilliancy_ = new VxLoadedValueSpinBox(255, box);
    quadMeshWidth_ = new VxLoadedValueSpinBox(1000, box);
    quadMeshHeight_ = new VxLoadedValueSpinBox(1000, box);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Geometry", primitive_},           {"Rendering mode", renderingMode_},
        {"Surface opacity", transparency_}, {"Surface shininess", brilliancy_},
        {"Quadmesh width", quadMeshWidth_}, {"Quadmesh height", quadMeshHeight_},
    };
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), box), row, 0);
        grid->addWidget(field, row++, 1);
    }
    beginCap_ = optional_fields::newTriStateBox("Begin cap", box);
    endCap_ = optional_fields::newTriStateBox("End cap", box);
    ecoRendering_ = optional_fields::newTriStateBox("Economic rendering", box);
    grid->addWidget(beginCap_, row, 0);
    grid->addWidget(endCap_, row++, 1);
    grid->addWidget(ecoRendering_, row, 0, 1, 2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);

    for (QComboBox* combo : {primitive_, renderingMode_})
        connect(combo, &QComboBox::activated, this, &VxModelPropertiesEditor::modified);
    for (VxLoadedValueSpinBox* spin : {transparency_, brilliancy_, quadMeshWidth_, quadMeshHeight_})
        connect(spin, &QSpinBox::valueChanged, this, &VxModelPropertiesEditor::modified);
    for (QCheckBox* check : {beginCap_, endCap_, ecoRendering_})
        connect(check, &QCheckBox::stateChanged, this, &VxModelPropertiesEditor::modified);
    // Loading an empty ModelProperties starts every field blank. Any modified() emitted here
    // happens before an outside receiver can be connected.
    clear();
}

VxModelPropertiesEditor::~VxModelPropertiesEditor() = default;

void VxModelPropertiesEditor::setProperties(const ModelProperties& p)
{
    using namespace optional_fields;
    // A primitive code outside 0 to 2 shows no entry, so it reads back as undefined.
    showCode(primitive_, p.hasPrimitive() ? std::optional<int>(p.getPrimitive()) : std::nullopt, 3);
    showCode(renderingMode_,
             p.hasRenderingMode() ? std::optional<int>(p.getRenderingMode()) : std::nullopt, 4);
    transparency_->load(p.hasTransparency() ? std::optional<float>(p.getTransparency())
                                            : std::nullopt);
    brilliancy_->load(p.hasBrilliancy() ? std::optional<float>(p.getBrilliancy()) : std::nullopt);
    quadMeshWidth_->load(p.hasQuadMeshWidth() ? std::optional<float>(p.getQuadMeshWidth())
                                              : std::nullopt);
    quadMeshHeight_->load(p.hasQuadMeshHeight() ? std::optional<float>(p.getQuadMeshHeight())
                                                : std::nullopt);
    showFlag(beginCap_,
             p.hasBeginCapFlag() ? std::optional<bool>(p.getBeginCapFlag()) : std::nullopt);
    showFlag(endCap_, p.hasEndCapFlag() ? std::optional<bool>(p.getEndCapFlag()) : std::nullopt);
    showFlag(ecoRendering_,
             p.hasEcoRendering() ? std::optional<bool>(p.getEcoRendering()) : std::nullopt);
}

void VxModelPropertiesEditor::clear()
{
    setProperties(ModelProperties());
}

ModelProperties VxModelPropertiesEditor::getProperties() const
{
    using namespace optional_fields;
    ModelProperties p;
    // A combo with no entry, index -1, leaves the value undefined.
    if (primitive_->currentIndex() != -1) p.setPrimitive(primitive_->currentIndex());
    if (renderingMode_->currentIndex() != -1) p.setRenderingMode(renderingMode_->currentIndex());
    if (auto v = transparency_->read()) p.setTransparency(*v);
    if (auto v = brilliancy_->read()) p.setBrilliancy(*v);
    // The spin box value is read as a float and truncated, so 12.7 would be stored as 12.
    if (auto v = quadMeshWidth_->read()) p.setQuadMeshWidth(static_cast<int>(*v));
    if (auto v = quadMeshHeight_->read()) p.setQuadMeshHeight(static_cast<int>(*v));
    if (auto f = readFlag(beginCap_)) p.setBeginCapFlag(*f);
    if (auto f = readFlag(endCap_)) p.setEndCapFlag(*f);
    if (auto f = readFlag(ecoRendering_)) p.setEcoRendering(*f);
    return p;
}

void VxModelPropertiesEditor::setGeometryEnabled(bool enabled)
{
    // Only the geometry combo is toggled. getProperties still reads it while it is disabled.
    primitive_->setEnabled(enabled);
}

} // namespace voxira
