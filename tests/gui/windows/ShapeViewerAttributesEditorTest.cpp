/*
 * Tests the form that edits a shape painter's attributes and the painter wrapper that carries
 * them. EditorControls finds the form's widgets, and the tests load attribute sets with
 * setAttributes and read them back two ways: getUserAttributes gives what the controls now show,
 * and getStoredAttributes gives what was last loaded or applied. Edits reach the stored set, and
 * the attributesChanged signal, only through Apply or, in immediate mode, at once. Cancel restores
 * the controls from the stored set. ScriptedPrompter answers the colour dialog that the Select...
 * button opens. The last test checks that ShapeViewerPainterGL passes its bounding box and opacity
 * through from a wrapped QuadMeshPainterGL.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "core/geometry/QuadMesh.h"
#include "core/gl/QuadMeshPainterGL.h"
#include "gui/windows/viewer/ShapeViewerAttributesEditor.h"
#include "gui/windows/viewer/ShapeViewerPainterGL.h"
#include "tests/gui/windows/ViewerTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

// The editor's controls in the order of its rows.
struct EditorControls {
    // Combo, spin and check boxes are matched by their place in findChildren's list, so moving a
    // row in the editor reorders this mapping. Buttons are matched by their text, and any of them
    // not found stays null.
    explicit EditorControls(ShapeViewerAttributesEditor& e)
    {
        const QList<QComboBox*> combos = e.findChildren<QComboBox*>();
        displayMode = combos.at(0);
        symbol = combos.at(1);
        const QList<QSpinBox*> spins = e.findChildren<QSpinBox*>();
        symbolSize = spins.at(0), lineWidth = spins.at(1), opacity = spins.at(2);
        shininess = spins.at(3), smoothing = spins.at(4);
        const QList<QCheckBox*> checks = e.findChildren<QCheckBox*>();
        beginCap = checks.at(0), endCap = checks.at(1), visible = checks.at(2);
        for (QPushButton* b : e.findChildren<QPushButton*>()) {
            if (b->text() == "Select...") color = b;
            if (b->text() == "Apply") apply = b;
            if (b->text() == "Cancel") cancel = b;
        }
    }
    QComboBox *displayMode, *symbol;
    QSpinBox *symbolSize, *lineWidth, *opacity, *shininess, *smoothing;
    QCheckBox *beginCap, *endCap, *visible;
    QPushButton *color = nullptr, *apply = nullptr, *cancel = nullptr;
};

// A cleared set. The tests expect attributes that were not set after the clear to count as
// undefined.
ShapePainterAttributesGL editorNone()
{
    ShapePainterAttributesGL a;
    a.clear();
    return a;
}

// A spin box value of -1 shows the blank special text, and a partially checked box is the tristate
// middle. Both mean "undefined". The fixed size shows up as equal minimum and maximum sizes.
TEST(ShapeViewerAttributesEditor, StartsDisabledWithTheRowsOfTheForm)
{
    ShapeViewerAttributesEditor editor;
    EditorControls c(editor);
    EXPECT_FALSE(editor.isEnabled());
    EXPECT_FALSE(editor.isImmediateMode());
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
    QStringList modes, symbols;
    for (int i = 0; i < c.displayMode->count(); ++i)
        modes << c.displayMode->itemText(i);
    for (int i = 0; i < c.symbol->count(); ++i)
        symbols << c.symbol->itemText(i);
    // Item 0 of each combo box is the empty entry, so a combo index is also the attribute code:
    // "Symbol+Curve" is 3 and "Tetrahedron" is 4.
    EXPECT_EQ(modes, QStringList({"", "Symbol", "Curve", "Symbol+Curve", "Mesh", "Surface"}));
    EXPECT_EQ(symbols, QStringList({"", "Dot", "Sphere", "Cube", "Tetrahedron", "Diamond"}));
    const struct {
        QSpinBox* box;
        int maximum;
    } spins[] = {{c.symbolSize, 1000},
                 {c.lineWidth, 100},
                 {c.opacity, 255},
                 {c.shininess, 128},
                 {c.smoothing, 25}};
    for (const auto& s : spins) {
        EXPECT_EQ(s.box->minimum(), -1);
        EXPECT_EQ(s.box->maximum(), s.maximum);
        EXPECT_EQ(s.box->specialValueText(), " ");
        EXPECT_EQ(s.box->value(), 0);
    }
    EXPECT_EQ(c.beginCap->text(), "Off");
    EXPECT_EQ(c.endCap->text(), "Off");
    EXPECT_EQ(c.visible->text(), "On");
    for (QCheckBox* b : {c.beginCap, c.endCap, c.visible}) {
        EXPECT_TRUE(b->isTristate());
        EXPECT_EQ(b->checkState(), Qt::PartiallyChecked);
    }
    ASSERT_NE(c.apply, nullptr);
    ASSERT_NE(c.cancel, nullptr);
    ASSERT_NE(c.color, nullptr);
}

TEST(ShapeViewerAttributesEditor, LoadsAndHandsBackWhatIsDefined)
{
    ShapePainterAttributesGL full;
    full.setDisplayMode(3);
    full.setSymbolType(4);
    full.setSymbolSize(10.7f);
    full.setLineWidth(2.9f);
    full.setTransparency(128.0f);
    // The shininess box tops out at 128, so 5000 shows as 128.
    full.setShininess(5000.0f); // beyond the box
    full.setSmoothing(3);
    full.setColor(testing::viewerColor(1, 2, 3));
    full.setBeginCapFlag(true);
    full.setEndCapFlag(false);
    full.setVisibility(true);

    ShapePainterAttributesGL partial = editorNone();
    // Code 7 has no entry, so the combo box falls back to index 0 and the user set reports no
    // display mode. The stored set still holds 7.
    partial.setDisplayMode(7); // no such mode: the empty item
    partial.setSymbolSize(-3.5f);

    ShapeViewerAttributesEditor editor;
    EditorControls c(editor);
    editor.setAttributes(full);
    EXPECT_EQ(c.displayMode->currentText(), "Symbol+Curve");
    EXPECT_EQ(c.symbol->currentText(), "Tetrahedron");
    // Sizes are cut, not rounded: 10.7 shows as 10 and comes back as 10.0, and 2.9 shows as 2.
    EXPECT_EQ(c.symbolSize->value(), 10);
    EXPECT_EQ(c.lineWidth->value(), 2);
    EXPECT_EQ(c.shininess->value(), 128);
    EXPECT_EQ(c.beginCap->checkState(), Qt::Checked);
    EXPECT_EQ(c.endCap->checkState(), Qt::Unchecked);
    ShapePainterAttributesGL back = editor.getUserAttributes();
    EXPECT_EQ(back.getDisplayMode(), 3);
    EXPECT_EQ(back.getSymbolType(), 4);
    EXPECT_EQ(back.getSymbolSize(), 10.0f);
    EXPECT_EQ(back.getTransparency(), 128.0f);
    EXPECT_EQ(back.getSmoothing(), 3);
    ASSERT_TRUE(back.hasColor());
    EXPECT_EQ(*back.getColor(), testing::viewerColor(1, 2, 3));
    EXPECT_TRUE(back.getBeginCapFlag());
    EXPECT_FALSE(back.getEndCapFlag());
    EXPECT_TRUE(back.getVisibility());

    editor.setAttributes(partial);
    EXPECT_EQ(c.displayMode->currentIndex(), 0);
    // The partial set has no line width, so the box goes to -1 and shows its blank special text.
    EXPECT_EQ(c.lineWidth->value(), -1);
    EXPECT_EQ(c.lineWidth->text(), " ");
    EXPECT_EQ(c.visible->checkState(), Qt::PartiallyChecked);
    back = editor.getUserAttributes();
    EXPECT_FALSE(back.hasDisplayMode());
    EXPECT_FALSE(back.hasSymbolType());
    EXPECT_FALSE(back.hasSymbolSize());
    EXPECT_FALSE(back.hasLineWidth());
    EXPECT_FALSE(back.hasColor());
    EXPECT_FALSE(back.hasVisibility());
    EXPECT_FALSE(back.hasBeginCapFlag());
    EXPECT_EQ(editor.getStoredAttributes().getDisplayMode(), 7);

    // Clearing resets the controls to undefined and empties the stored set as well.
    editor.clearAttributes();
    EXPECT_EQ(c.opacity->value(), -1);
    EXPECT_FALSE(editor.getStoredAttributes().hasSymbolSize());
}

TEST(ShapeViewerAttributesEditor, UserChangesDefineAttributes)
{
    ShapeViewerAttributesEditor editor;
    editor.setEnabled(true);
    editor.show();
    EditorControls c(editor);
    editor.clearAttributes();
    // A tristate box steps from partially checked to checked on a click. The check box is now
    // defined and true.
    c.visible->click(); // partially checked to checked
    EXPECT_EQ(c.visible->checkState(), Qt::Checked);
    // 0 is a real value, since only -1 means undefined, so a transparency of 0 comes back.
    c.opacity->setValue(0);
    {
        testing::ScriptedPrompter prompter;
        prompter.answerColor(QColor(10, 20, 30));
        c.color->click();
        // No colour has been chosen yet, so the dialog is asked to start on an invalid colour.
        EXPECT_FALSE(prompter.last().color.isValid());
    }
    ShapePainterAttributesGL back = editor.getUserAttributes();
    EXPECT_TRUE(back.getVisibility());
    EXPECT_EQ(back.getTransparency(), 0.0f);
    ASSERT_TRUE(back.hasColor());
    EXPECT_EQ(*back.getColor(), testing::viewerColor(10, 20, 30));
    {
        // The dialog starts on the chosen colour; a cancel keeps it.
        testing::ScriptedPrompter prompter;
        // An empty answer is a cancel, and the colour chosen before stays.
        prompter.answer(VxPromptAnswer());
        c.color->click();
        EXPECT_EQ(prompter.last().color, QColor(10, 20, 30, 255));
    }
    EXPECT_TRUE(editor.getUserAttributes().hasColor());
    editor.clearAttributes();
    EXPECT_FALSE(editor.getUserAttributes().hasColor());
}

TEST(ShapeViewerAttributesEditor, ApplyCancelAndImmediateMode)
{
    ShapeViewerAttributesEditor editor;
    editor.setEnabled(true);
    editor.show();
    EditorControls c(editor);
    // Counts each attributesChanged emission so that Apply and immediate mode can be told apart.
    QSignalSpy changes(&editor, &ShapeViewerAttributesEditor::attributesChanged);
    ShapePainterAttributesGL a = editorNone();
    a.setLineWidth(3.0f);
    editor.setAttributes(a);

    // Without immediate mode a change waits for Apply; Cancel goes back to the stored set.
    c.lineWidth->setValue(7);
    EXPECT_EQ(changes.count(), 0);
    // Cancel reloads the stored width of 3 and discards the unapplied 7.
    c.cancel->click();
    EXPECT_EQ(c.lineWidth->value(), 3);
    c.lineWidth->setValue(8);
    // Apply stores the edited width of 8 and emits once.
    c.apply->click();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(editor.getStoredAttributes().getLineWidth(), 8.0f);

    // Immediate mode hides Apply and Cancel and emits on each edit.
    editor.setImmediateMode(true);
    EXPECT_TRUE(c.apply->isHidden());
    EXPECT_TRUE(c.cancel->isHidden());
    changes.clear();
    for (int v : {10, 11, 12})
        c.opacity->setValue(v);
    // Each of the three setValue calls emits once.
    EXPECT_EQ(changes.count(), 3);
    c.endCap->click();
    EXPECT_EQ(changes.count(), 4);
    // Loading a set from code emits nothing, even in immediate mode.
    editor.setAttributes(a);
    EXPECT_EQ(changes.count(), 4);
    editor.setImmediateMode(false);
    EXPECT_FALSE(c.apply->isHidden());
}

// Codes 0 to 5 map to names and back. Any other code maps to the empty name, so only 0 to 5 are
// checked in reverse.
TEST(ShapeViewerAttributesEditor, ConvertsNamesAndCodes)
{
    const struct {
        int code;
        const char *mode, *symbol;
    } cases[] = {{0, "", ""},
                 {1, "Symbol", "Dot"},
                 {2, "Curve", "Sphere"},
                 {3, "Symbol+Curve", "Cube"},
                 {4, "Mesh", "Tetrahedron"},
                 {5, "Surface", "Diamond"},
                 {6, "", ""},
                 {-1, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShapeViewerAttributesEditor::displayModeName(c.code), c.mode);
        EXPECT_EQ(ShapeViewerAttributesEditor::symbolTypeName(c.code), c.symbol);
        if (c.code >= 0 && c.code <= 5) {
            EXPECT_EQ(ShapeViewerAttributesEditor::displayModeFromName(c.mode), c.code);
            EXPECT_EQ(ShapeViewerAttributesEditor::symbolTypeFromName(c.symbol), c.code);
        }
    }
    // Name lookup is case-sensitive: "surface" is not "Surface" and maps to 0.
    EXPECT_EQ(ShapeViewerAttributesEditor::displayModeFromName("surface"), 0);
    QComboBox box;
    box.addItems({"", "Symbol", "Curve"});
    box.setCurrentIndex(1);
    ShapeViewerAttributesEditor::selectDisplayMode(&box, 2);
    EXPECT_EQ(box.currentIndex(), 2);
    // The box lists only "", "Symbol" and "Curve", so code 5 finds no entry and the current index
    // stays 2.
    ShapeViewerAttributesEditor::selectDisplayMode(&box, 5); // not listed: unchanged
    EXPECT_EQ(box.currentIndex(), 2);
}

// With no wrapped painter the viewer has count 1, is not animated, has an invalid box and reports
// itself opaque. Painting it draws nothing.
TEST(ShapeViewerPainterGL, ForwardsToTheWrappedPainter)
{
    ShapeViewerPainterGL viewer;
    EXPECT_FALSE(viewer.isAnimated());
    EXPECT_EQ(viewer.getCount(), 1);
    EXPECT_EQ(viewer.getPainter(), nullptr);
    EXPECT_FALSE(viewer.boundingBox().isValid());
    EXPECT_TRUE(viewer.isOpaque());
    viewer.paint(); // nothing to draw

    // The constructor leaves the coordinates unset: every one is given.
    QuadMesh<float> mesh(3, 2, 2, 0, 0, true);
    // Zeroes all three coordinates of both vertices on both curves. Vertex 1 of curve 1 then moves
    // to x 4 and z -2, so the box must reach x = 4 and z = -2.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 3; ++k)
                mesh.getCurve(i).vertex(j)[k] = 0.0f;
    mesh.getCurve(1).vertex(1)[0] = 4.0f;
    mesh.getCurve(1).vertex(1)[2] = -2.0f;
    QuadMeshPainterGL<float> painter;
    painter.setShape(&mesh);
    viewer.setPainter(&painter);
    viewer.setAnimated(true);
    viewer.setCount(3);
    EXPECT_EQ(viewer.getPainter(), &painter);
    EXPECT_TRUE(viewer.isAnimated());
    EXPECT_EQ(viewer.getCount(), 3);
    EXPECT_EQ(viewer.boundingBox().max()[0], 4.0f);
    EXPECT_EQ(viewer.boundingBox().min()[2], -2.0f);
    // Opacity is read from the wrapped painter, once at alpha 255 and once at alpha 100.
    for (float alpha : {255.0f, 100.0f}) {
        ShapePainterAttributesGL a = painter.getAttributes();
        a.setTransparency(alpha);
        painter.setAttributes(a);
        EXPECT_EQ(viewer.isOpaque(), painter.isOpaque()) << alpha;
    }
}

} // namespace
} // namespace voxira
