/*
 * Tests the three model editor widgets: the name editor, the model properties editor and the item
 * properties editor. Each test loads values with setName or setProperties, reads them back with
 * getName or getProperties, and counts the modified signal with a QSignalSpy to tell loading apart
 * from user edits. Fields are fetched with findChildren and picked by index, so the tests depend
 * on the order in which each editor creates its child widgets. Property sets are compared as text
 * that lists only their defined values. Colour choice is driven either through a ScriptedPrompter
 * or through a ModalDialogDriver acting on a real QColorDialog.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "core/stack/Model.h"
#include "gui/editing/VxModelItemPropertiesEditor.h"
#include "gui/editing/VxModelNameEditor.h"
#include "gui/editing/VxModelPropertiesEditor.h"
#include "tests/gui/editing/EditingTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"

using namespace voxira;
using voxira::testing::itemPropertiesText;
using voxira::testing::ModalDialogDriver;

namespace {

// The fields of an editor in layout order.
template <class W> QList<W*> editorFields(QWidget& editor)
{
    // findChildren searches recursively, so fields nested in inner widgets count too. The tests
    // index the result, so adding or moving a widget of type W in an editor shifts every index
    // after it.
    return editor.findChildren<W*>();
}

// The user steps a box up and down again.
void editorNudge(QSpinBox* box)
{
    // The value ends where it started, but each step is a user edit that emits valueChanged. The
    // tests use this to make the editor read the box's whole number (127.9 becomes 127) and to
    // count two extra modified signals.
    box->stepUp();
    box->stepDown();
}

// Lists only the defined model properties, in a fixed order, so an empty string means nothing is
// defined. Codes print as plain integers, so a Polypoint primitive reads " primitive 2" below.
std::string modelPropertiesText(const ModelProperties& p)
{
    std::ostringstream os;
    if (p.hasPrimitive()) os << " primitive " << p.getPrimitive();
    if (p.hasRenderingMode()) os << " mode " << p.getRenderingMode();
    if (p.hasTransparency()) os << " opacity " << p.getTransparency();
    if (p.hasBrilliancy()) os << " shininess " << p.getBrilliancy();
    if (p.hasQuadMeshWidth()) os << " width " << p.getQuadMeshWidth();
    if (p.hasQuadMeshHeight()) os << " height " << p.getQuadMeshHeight();
    if (p.hasEcoRendering()) os << " eco " << p.getEcoRendering();
    if (p.hasBeginCapFlag()) os << " begin " << p.getBeginCapFlag();
    if (p.hasEndCapFlag()) os << " end " << p.getEndCapFlag();
    return os.str();
}

} // namespace

// setName collapses inner runs of spaces and trims the ends without emitting modified, so "  axon
// 7 " reads back as "axon 7". One typed key emits modified exactly once.
TEST(VxModelNameEditor, SimplifiesTheNameAndReportsOnlyUserEdits)
{
    VxModelNameEditor editor(nullptr);
    QSignalSpy modified(&editor, &VxModelNameEditor::modified);
    editor.setName("  axon   7 ");
    EXPECT_EQ(editor.getName(), "axon 7");
    EXPECT_EQ(modified.count(), 0);
    QTest::keyClicks(editorFields<QLineEdit>(editor).at(0), "b");
    EXPECT_EQ(modified.count(), 1);
    editor.clear();
    EXPECT_EQ(editor.getName(), "");
}

TEST(VxModelPropertiesEditor, ShowsUndefinedValuesBlankAndReadsThemBack)
{
    VxModelPropertiesEditor editor(nullptr);
    auto combos = editorFields<QComboBox>(editor);
    auto spins = editorFields<QSpinBox>(editor);
    auto checks = editorFields<QCheckBox>(editor);
    // These counts pin the widget order that every index below relies on.
    ASSERT_EQ(combos.size(), 2);
    ASSERT_EQ(spins.size(), 4);
    ASSERT_EQ(checks.size(), 3);

    ModelProperties onlyPrimitive;
    onlyPrimitive.setPrimitive(Primitive::Polypoint);
    editor.setProperties(onlyPrimitive);
    EXPECT_EQ(combos[0]->currentIndex(), 2);
    EXPECT_EQ(combos[1]->currentIndex(), -1);
    // A spin box marks an undefined value as -1 and shows it as a blank text; a check box marks it
    // as PartiallyChecked.
    for (QSpinBox* s : spins) {
        EXPECT_EQ(s->value(), -1);
        EXPECT_EQ(s->text(), " ");
    }
    for (QCheckBox* c : checks)
        EXPECT_EQ(c->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(modelPropertiesText(editor.getProperties()), " primitive 2");

    // Codes without an entry show blank.
    ModelProperties unknown;
    // Unknown codes have no combo entry, so both combos stay at index -1 and getProperties leaves
    // both fields undefined.
    unknown.setPrimitive(Primitive::Unknown);
    unknown.setRenderingMode(RenderingMode::Unknown);
    editor.setProperties(unknown);
    EXPECT_EQ(modelPropertiesText(editor.getProperties()), "");

    // A new model's values.
    Model model;
    // A default Model leaves both caps undefined, which shows as partially checked, while economic
    // rendering is defined as false. Reading back must give the same defined fields and values.
    editor.setProperties(model.getProperties());
    EXPECT_EQ(combos[0]->currentText(), "Polygon");
    EXPECT_EQ(combos[1]->currentText(), "Surface");
    EXPECT_EQ(spins[0]->value(), 255);
    EXPECT_EQ(spins[1]->value(), 32);
    EXPECT_EQ(spins[2]->value(), 100);
    EXPECT_EQ(spins[3]->value(), 100);
    EXPECT_EQ(checks[0]->checkState(), Qt::PartiallyChecked); // begin cap
    EXPECT_EQ(checks[1]->checkState(), Qt::PartiallyChecked); // end cap
    EXPECT_EQ(checks[2]->checkState(), Qt::Unchecked);        // economic rendering
    EXPECT_EQ(modelPropertiesText(editor.getProperties()),
              modelPropertiesText(model.getProperties()));

    // The user blanks the opacity and a cap.
    spins[0]->setValue(-1);
    // Setting -1 in a spin box or PartiallyChecked in a check box is how a value is blanked, and
    // getProperties then omits that field.
    checks[2]->setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(editor.getProperties().hasTransparency());
    EXPECT_FALSE(editor.getProperties().hasEcoRendering());
    editor.clear();
    EXPECT_EQ(modelPropertiesText(editor.getProperties()), "");
}

TEST(VxModelPropertiesEditor, UntouchedFractionsReadBackExactly)
{
    VxModelPropertiesEditor editor(nullptr);
    auto spins = editorFields<QSpinBox>(editor);
    ModelProperties p;
    p.setTransparency(127.9f);
    p.setBrilliancy(1.5f);
    editor.setProperties(p);
    // The boxes hold whole numbers, so 127.9 shows as 127 and 1.5 as 1. getProperties still
    // returns the loaded fractions while the boxes are untouched.
    EXPECT_EQ(spins[0]->value(), 127);
    EXPECT_EQ(spins[1]->value(), 1);
    EXPECT_EQ(editor.getProperties().getTransparency(), 127.9f);
    EXPECT_EQ(editor.getProperties().getBrilliancy(), 1.5f);
    editorNudge(spins[0]);
    EXPECT_EQ(spins[0]->value(), 127);
    // Only the nudged box falls back to its whole number; the untouched shininess keeps 1.5.
    EXPECT_EQ(editor.getProperties().getTransparency(), 127.0f);
    EXPECT_EQ(editor.getProperties().getBrilliancy(), 1.5f);
    // Loading again forgets the edit.
    editor.setProperties(p);
    EXPECT_EQ(editor.getProperties().getTransparency(), 127.9f);
}

TEST(VxModelPropertiesEditor, ReportsUserChoicesAndLoadedChanges)
{
    VxModelPropertiesEditor editor(nullptr);
    QSignalSpy modified(&editor, &VxModelPropertiesEditor::modified);
    Model model;
    editor.setProperties(model.getProperties());
    // Unlike the name editor, loading emits modified because the box values change.
    EXPECT_GT(modified.count(), 0); // loading changes boxes, which counts
    modified.clear();
    auto combos = editorFields<QComboBox>(editor);
    combos[1]->setFocus();
    // Up moves to the previous entry, so from the default Surface the user lands on Wireframe with
    // one modified signal.
    QTest::keyClick(combos[1], Qt::Key_Up);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(editor.getProperties().getRenderingMode(), RenderingMode::Wireframe);
    // This switch disables only the primitive combo; the rendering-mode combo stays usable.
    editor.setGeometryEnabled(false);
    EXPECT_FALSE(combos[0]->isEnabled());
    EXPECT_TRUE(combos[1]->isEnabled());
}

TEST(VxModelItemPropertiesEditor, MapsTheSymbolEntriesToTheirCodes)
{
    // The codes are listed in the combo's entry order, so entry i must show the name of codes[i]
    // and load back to codes[i].
    const int codes[] = {VertexSymbol::Dot, VertexSymbol::Sphere, VertexSymbol::Cube,
                         VertexSymbol::Diamond, VertexSymbol::Tetrahedron};
    VxModelItemPropertiesEditor editor(nullptr);
    QComboBox* combo = editorFields<QComboBox>(editor).at(0);
    ASSERT_EQ(combo->count(), 5);
    for (int entry = 0; entry < 5; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(combo->itemText(entry),
                  QString::fromStdString(ModelItemProperties::vertexSymbolName(codes[entry])));
        ModelItemProperties p;
        p.setVertexSymbol(codes[entry]);
        editor.setProperties(p);
        EXPECT_EQ(combo->currentIndex(), entry);
        EXPECT_EQ(editor.getProperties().getVertexSymbol(), codes[entry]);
    }
    ModelItemProperties unknown;
    unknown.setVertexSymbol(VertexSymbol::Unknown);
    // An unknown symbol selects no entry, giving index -1.
    editor.setProperties(unknown);
    EXPECT_EQ(combo->currentIndex(), -1);

    // The user picks "Sphere" after "Cube".
    ModelItemProperties cube;
    cube.setVertexSymbol(VertexSymbol::Cube);
    editor.setProperties(cube);
    EXPECT_EQ(combo->currentText(), "Cube");
    QSignalSpy modified(&editor, &VxModelItemPropertiesEditor::modified);
    combo->setFocus();
    // From Cube, Up moves to Sphere, the entry just above it.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(editor.getProperties().getVertexSymbol(), VertexSymbol::Sphere);
}

TEST(VxModelItemPropertiesEditor, LoadsSilentlyAndSignalsOnceForNewValues)
{
    VxModelItemPropertiesEditor editor(nullptr);
    QSignalSpy modified(&editor, &VxModelItemPropertiesEditor::modified);
    // Clearing an editor that is already blank changes nothing and emits nothing.
    editor.clear(); // already blank
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(itemPropertiesText(editor.getProperties()), "");

    Model model;
    editor.setProperties(model.getItemProperties());
    // Loading new values emits modified once, however many fields change; loading the same values
    // again emits nothing.
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(itemPropertiesText(editor.getProperties()),
              " color 255,0,0 width 1 size 3 Sphere filled shown");
    auto spins = editorFields<QSpinBox>(editor);
    auto checks = editorFields<QCheckBox>(editor);
    // Thickness is the first spin box and point size the second; filled is the first check box and
    // shown the second.
    EXPECT_EQ(spins[0]->value(), 1);
    EXPECT_EQ(spins[1]->value(), 3);
    EXPECT_EQ(checks[0]->checkState(), Qt::Checked);
    EXPECT_EQ(checks[1]->checkState(), Qt::Checked);
    editor.setProperties(model.getItemProperties());
    EXPECT_EQ(modified.count(), 1);

    // A thickness of 1.5 shows as 1 and stays 1.5 until the user changes it.
    ModelItemProperties fractional;
    fractional.setThickness(1.5f);
    editor.setProperties(fractional);
    // The fractional thickness differs from the previous load, so it brings the count to 2.
    EXPECT_EQ(modified.count(), 2);
    EXPECT_EQ(spins[0]->value(), 1);
    EXPECT_EQ(editor.getProperties().getThickness(), 1.5f);
    editor.setProperties(fractional);
    EXPECT_EQ(modified.count(), 2);
    editorNudge(spins[0]);
    // The nudge is two user steps, so the count goes from 2 to 4, and thickness is then read from
    // the box as 1.0.
    EXPECT_EQ(modified.count(), 4);
    EXPECT_EQ(editor.getProperties().getThickness(), 1.0f);
    checks[1]->setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(editor.getProperties().hasRenderingVisible());
}

TEST(VxModelItemPropertiesEditor, ColourChooserAsksThroughThePrompter)
{
    VxModelItemPropertiesEditor editor(nullptr);
    ModelItemProperties p;
    Vector<int> red(3);
    red[0] = 200, red[1] = 0, red[2] = 0;
    p.setColor(red);
    editor.setProperties(p);
    voxira::testing::ScriptedPrompter prompter;
    prompter.answerColor(QColor(10, 20, 30));
    // The colour button asks the prompter instead of opening a dialog itself. The request carries
    // the editor as parent and the current colour as the start value, and the answer replaces the
    // colour.
    QTest::mouseClick(editorFields<QPushButton>(editor).at(0), Qt::LeftButton);
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().kind, VxPromptRequest::Kind::Color);
    EXPECT_EQ(prompter.last().parent, &editor);
    EXPECT_EQ(prompter.last().color, QColor(200, 0, 0));
    EXPECT_EQ(itemPropertiesText(editor.getProperties()), " color 10,20,30");
}

TEST(VxModelItemPropertiesEditor, ColourChooserSetsTheColourOrLeavesItAlone)
{
    struct Row {
        const char* name;
        bool confirm;
        const char* expected;
        int emitted;
    };
    // Each row starts from a fresh editor with no colour defined. Cancelling leaves the colour
    // undefined with no signal, while confirming defines it and emits modified once.
    for (const Row row :
         {Row{"cancelled", false, "", 0}, Row{"confirmed", true, " color 10,20,30", 1}}) {
        SCOPED_TRACE(row.name);
        VxModelItemPropertiesEditor editor(nullptr);
        QSignalSpy modified(&editor, &VxModelItemPropertiesEditor::modified);
        // No ScriptedPrompter exists in this test, and the click is expected to open a modal
        // QColorDialog. Accepting or rejecting it ends the modal loop, so the click returns.
        ModalDialogDriver driver([&](QWidget* modal) {
            auto* chooser = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(chooser, nullptr);
            if (row.confirm) {
                chooser->setCurrentColor(QColor(10, 20, 30));
                chooser->accept();
            } else {
                chooser->reject();
            }
        });
        QTest::mouseClick(editorFields<QPushButton>(editor).at(0), Qt::LeftButton);
        EXPECT_EQ(itemPropertiesText(editor.getProperties()), row.expected);
        EXPECT_EQ(modified.count(), row.emitted);
    }
}
