#pragma once

// Open stacks built in code for the fusion configuration tests: slices with sized image
// sources (no image is read) and models of ellipses, lines or points on chosen sections; and
// the dialog's settings keys cleared around each test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/stack/Model.h"
#include "core/stack/StackReconstruction.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/windows/fusion/VxFusionConfigDialog.h"
#include "gui/windows/fusion/VxFusionStrategy.h"
#include "gui/windows/fusion/VxFusionStructureTable.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/OpenStacks.h"

namespace voxira::testing {

// A model to put on a stack: its items lie on the given sections, each an ellipse of the
// given number of vertices whose semi-axes grow with the section (a point list for
// Polypoint, an open line for Polyline).
struct FusionModelSpec {
    std::string name;
    int primitive = Primitive::Polygon;
    std::vector<int> sections = {0, 1, 2, 3, 4};
    int vertices = 24;
};

// The vertices of ellipse k: centre (50, 40), semi-axes 10 + 2k and 6 + k.
inline test::Pixels fusionEllipse(int k, int vertices)
{
    test::Pixels points;
    for (int i = 0; i < vertices; ++i) {
        const double t = 2 * 3.14159265358979 * i / vertices;
        points.emplace_back(static_cast<int>(std::lround(50 + (10 + 2 * k) * std::cos(t))),
                            static_cast<int>(std::lround(40 + (6 + k) * std::sin(t))));
    }
    return points;
}

// An open stack of five 100 x 80 sections, spacing apart, holding the models.
inline VxStack* openFusionStack(OpenStacks& open, const char* name,
                                const std::vector<FusionModelSpec>& models, float spacing = 2.0f)
{
    VxStack* stack = open.open(name);
    stack->setSliceSpacing(spacing);
    std::vector<StackSlice*> slices;
    for (int k = 0; k < 5; ++k)
        slices.push_back(test::addSlice(*stack, 100, 80));
    for (const FusionModelSpec& spec : models) {
        Model* model = test::newModel(spec.primitive, spec.name.c_str());
        for (int k : spec.sections)
            test::newItem(model, slices[static_cast<std::size_t>(k)],
                          fusionEllipse(k, spec.vertices));
        stack->addModel(model);
    }
    return stack;
}

// The dialog's keys, removed before and after each test.
class FusionConfigSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override { clearKeys(); }
    static void clearKeys()
    {
        QSettings settings;
        settings.remove(VxFusionConfigDialog::geometryKey);
        settings.remove(VxFusionConfigDialog::splitterKey);
    }
};

// Selects exactly these rows of the stack list, as the user would with Ctrl-clicks: one
// selection-changed signal per row.
inline void selectFusionStacks(VxStackListWidget& list, const std::vector<int>& rows)
{
    QListWidget* widget = list.getListWidget();
    widget->clearSelection();
    for (int row : rows)
        widget->item(row)->setSelected(true);
}

// Every field of a strategy, e.g. "1 0 2 'name' 0 0 2", for comparisons and messages.
inline std::string fusionStrategyText(const VxFusionStrategy& s)
{
    return std::to_string(s.getAlignment()) + " " + std::to_string(s.getRegistration()) + " " +
           std::to_string(s.getRegistrationMode()) + " '" + s.getTemplateStack().toStdString() +
           "' " + std::to_string(s.getWarping()) + " " + std::to_string(s.getWarpingMethod()) +
           " " + std::to_string(s.getDegree());
}

// Selects exactly these rows of the table, whole rows.
inline void selectFusionRows(QTableWidget& table, const std::vector<int>& rows)
{
    table.clearSelection();
    for (int r : rows)
        table.selectionModel()->select(table.model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Types the text into a cell of the table through its editor and commits it with Return.
inline void typeIntoFusionCell(QTableWidget& table, int row, int column, const QString& text)
{
    table.setCurrentCell(row, column);
    table.editItem(table.item(row, column));
    // Editors closed before wait for their deletion hidden: the shown one is the new one.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : table.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's data through a queued call.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The shapes the dialog resamples for a name, reconstructed here again: by stack, by model.
inline std::vector<std::unique_ptr<CurveStack<float>>>
fusionShapesOf(const std::vector<VxStack*>& stacks, const std::string& name)
{
    std::vector<std::unique_ptr<CurveStack<float>>> shapes;
    for (VxStack* stack : stacks) {
        StackReconstruction<float> reconstruction(*stack);
        for (int i = 0; i < stack->getNumModels(); ++i)
            if (stack->getModel(i)->getName() == name)
                shapes.emplace_back(
                    dynamic_cast<CurveStack<float>*>(reconstruction.getShape(*stack->getModel(i))));
    }
    return shapes;
}

inline float fusionShapeError(const CurveStack<float>& shape, int curves, int size)
{
    return shape.resamplingErrors(shape.resampleToQuadMesh(curves, size)).max();
}

// The number of curves for a size: depth over the first curve's vertex spacing, rounded,
// within 2..1000; 2 when the spacing is 0.
inline int fusionCurvesFor(const CurveStack<float>& shape, int size)
{
    const Curve<float> first = shape.getCurve(0).resample(size);
    const float ratio = shape.boundingBox().extent(2) / first.vertex(0).distance(first.vertex(1));
    if (!(ratio >= 2) || !std::isfinite(ratio)) return 2;
    return static_cast<int>(std::min(1000.0, std::floor(static_cast<double>(ratio) + 0.5)));
}

// The largest error of the shapes at a size, each with its own number of curves, and the
// number of curves of the first shape that makes it.
struct FusionSizeError {
    float error = 0;
    int curves = 2;
};

inline FusionSizeError fusionErrorAt(const std::vector<std::unique_ptr<CurveStack<float>>>& shapes,
                                     int size)
{
    FusionSizeError result;
    bool first = true;
    for (const auto& shape : shapes) {
        const int curves = fusionCurvesFor(*shape, size);
        const float error = fusionShapeError(*shape, curves, size);
        if (first || error > result.error) result = {error, curves};
        first = false;
    }
    return result;
}

} // namespace voxira::testing
