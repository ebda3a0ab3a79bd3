#pragma once

// A stack built in code for the analysis window tests (pixels of 0.5 µm, slices 2 apart,
// models of every layout), readers of table texts and of saved sheets, and the window's
// settings keys cleared around each test.

#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>
#include <QTableWidget>

#include <memory>
#include <vector>

#include "core/stack/LengthUnit.h"
#include "core/stack/Model.h"
#include "core/stack/PixelCalibration.h"
#include "gui/shell/VxStack.h"
#include "tests/core/stack/DocumentTestSupport.h"

namespace voxira::testing {

// Slices, in stack order: "s0" at depth 0, "s1" at 2, "s2" at 4, "far" at 12.3456789 and
// "thin" at 0.00001. Models, in stack order:
//  0 "square"  Polygon: a 10-pixel square on s0, the same square traced the other way on s1;
//  1 "pair"    Polygon: two vertices (0, 0), (6, 8) on s2;
//  2 "line"    Polyline: (5000000, 0), (5000000, 4) on "far";
//  3 "points"  Polypoint: items of 5 and 3 points on "thin";
//  4 "double"  Polygon: two squares on s0;
//  5 "empty"   Polygon without items;
//  6 "twin"    Polyline: one segment on s1;
//  7 "twin"    Polygon: a square on s2.
inline std::unique_ptr<VxStack> analysisStack()
{
    auto stack = std::make_unique<VxStack>();
    LengthUnit micrometre;
    micrometre.setScale(-6);
    PixelCalibration calibration;
    calibration.setPixelWidth(0.5f);
    calibration.setPixelHeight(0.5f);
    calibration.setLengthUnit(micrometre);
    stack->setPixelCalibration(calibration);
    stack->setSliceSpacing(2);

    std::vector<StackSlice*> s;
    const std::pair<const char*, float> slices[] = {
        {"s0", 0.0f}, {"s1", 2.0f}, {"s2", 4.0f}, {"far", 12.3456789f}, {"thin", 0.00001f}};
    for (const auto& [name, depth] : slices) {
        s.push_back(test::addSlice(*stack, 100, 50, name));
        s.back()->setPixelCalibration(calibration);
        s.back()->setAbsolutePosition(depth);
    }
    auto model = [&](int primitive, const char* name) {
        Model* m = test::newModel(primitive, name);
        stack->addModel(m);
        return m;
    };
    const test::Pixels square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const test::Pixels reversed(square.rbegin(), square.rend());

    Model* squareModel = model(Primitive::Polygon, "square");
    test::newItem(squareModel, s[0], square);
    test::newItem(squareModel, s[1], reversed);
    test::newItem(model(Primitive::Polygon, "pair"), s[2], {{0, 0}, {6, 8}});
    test::newItem(model(Primitive::Polyline, "line"), s[3], {{5000000, 0}, {5000000, 4}});
    Model* points = model(Primitive::Polypoint, "points");
    test::newItem(points, s[4], {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}});
    test::newItem(points, s[4], {{1, 1}, {3, 3}, {5, 5}});
    Model* doubled = model(Primitive::Polygon, "double");
    test::newItem(doubled, s[0], square);
    test::newItem(doubled, s[0], {{20, 20}, {30, 20}, {30, 30}, {20, 30}});
    model(Primitive::Polygon, "empty");
    test::newItem(model(Primitive::Polyline, "twin"), s[1], {{0, 0}, {0, 2}});
    test::newItem(model(Primitive::Polygon, "twin"), s[2], square);
    return stack;
}

inline QStringList analysisHeaderLabels(const QTableWidget& table)
{
    QStringList labels;
    for (int c = 0; c < table.columnCount(); ++c) {
        const QTableWidgetItem* item = table.horizontalHeaderItem(c);
        labels << (item ? item->text() : QStringLiteral("<none>"));
    }
    return labels;
}

// The cell texts row by row; "<none>" for a cell without item.
inline std::vector<QStringList> analysisCellTexts(const QTableWidget& table)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            row << (item ? item->text() : QStringLiteral("<none>"));
        }
        rows.push_back(row);
    }
    return rows;
}

// Reads tab-separated text as a spreadsheet does: a field that starts with a double quote
// runs to the next lone quote, "" standing for one quote; tabs and line breaks inside it
// belong to the field.
inline std::vector<QStringList> readAnalysisSheet(const QString& text)
{
    std::vector<QStringList> rows;
    if (text.isEmpty()) return rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.isEmpty()) {
            quoted = true;
        } else if (c == '\t') {
            row << field;
            field.clear();
        } else if (c == '\n') {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    row << field;
    rows.push_back(row);
    return rows;
}

// Clears the keys of the analysis window before and after each test.
class AnalysisSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override { clearKeys(); }
    static void clearKeys()
    {
        QSettings settings;
        for (const char* key :
             {"analysisWindow/pos", "analysisWindow/size", "itemAnalysisWidgetSplitter"})
            settings.remove(QLatin1String(key));
    }
};

} // namespace voxira::testing
