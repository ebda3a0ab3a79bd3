#pragma once

// A small open stack for the edit-action tests: three slices, a contour, a line and a point
// model, a recording client, and a printable summary of the whole document to compare the
// states before and after an action.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxStack.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/EventRecorder.h"

namespace voxira::testing {

using test::Pixels;
using test::verticesOf;
using test::xy;

// The defined values of a record, e.g. "color 255,0,0 width 1 size 3 Sphere filled shown".
inline std::string itemPropertiesText(const ModelItemProperties& p)
{
    std::ostringstream os;
    if (p.hasColor())
        os << " color " << p.getColor()[0] << "," << p.getColor()[1] << "," << p.getColor()[2];
    if (p.hasThickness()) os << " width " << p.getThickness();
    if (p.hasPointSize()) os << " size " << p.getPointSize();
    if (p.hasVertexSymbol())
        os << " " << ModelItemProperties::vertexSymbolName(p.getVertexSymbol());
    if (p.hasFilledIn()) os << (p.getFilledIn() ? " filled" : " hollow");
    if (p.hasRenderingVisible()) os << (p.getRenderingVisible() ? " shown" : " hidden");
    return os.str();
}

// "model: (x,y)(x,y) sel 01 props".
inline std::string itemText(const ModelItem& item)
{
    std::ostringstream os;
    os << (item.getModel() ? item.getModel()->getName() : "<none>") << ":";
    for (const auto& [x, y] : test::pixelsOf(item.getVertices()))
        os << "(" << x << "," << y << ")";
    os << " sel ";
    for (int i = 0; i < item.getSelection().getSize(); ++i)
        os << (item.getSelection().isSelected(i) ? '1' : '0');
    os << itemPropertiesText(item.getProperties());
    return os.str();
}

struct EditingDocument {
    std::unique_ptr<VxStack> stack = std::make_unique<VxStack>();
    std::vector<EventRecord> log;
    RecordingClient client{"c", log};
    Model* contours = addModel(Primitive::Polygon, "contours");
    Model* lines = addModel(Primitive::Polyline, "lines");
    Model* points = addModel(Primitive::Polypoint, "points");
    StackSlice* s0 = addSlice("s0");
    StackSlice* s1 = addSlice("s1");
    StackSlice* s2 = addSlice("s2");

    Model* addModel(int primitive, const char* name)
    {
        Model* m = test::newModel(primitive, name);
        stack->addModel(m);
        return m;
    }
    StackSlice* addSlice(const char* name)
    {
        StackSlice* s = test::newSlice(stack.get(), 40, 30, name);
        stack->addSlice(s);
        return s;
    }
    // A slice of the stack that the stack does not list yet.
    StackSlice* newSlice(const char* name) { return test::newSlice(stack.get(), 40, 30, name); }
    ModelItem* addItem(Model* m, StackSlice* s, const Pixels& p) { return test::newItem(m, s, p); }
    // An item with these selection bits ('1' selected).
    ModelItem* addItem(Model* m, StackSlice* s, const Pixels& p, const std::string& bits)
    {
        ModelItem* item = addItem(m, s, p);
        select(item, bits);
        return item;
    }
    static void select(ModelItem* item, const std::string& bits)
    {
        for (int i = 0; i < static_cast<int>(bits.size()); ++i)
            item->getSelection().select(bits[i] == '1', i, false);
    }
    VxActionHistory& history() { return *stack->getActionHistory(); }

    // The slices with their positions and items, then the models with their items, in the
    // order of every list.
    std::string state() const
    {
        std::ostringstream os;
        for (int i = 0; i < stack->getNumSlices(); ++i) {
            const StackSlice* s = stack->getSlice(i);
            os << "slice " << s->getName() << " at " << s->getAbsolutePosition() << "\n";
            for (int k = 0; k < s->getNumItems(); ++k)
                os << "  " << itemText(*s->getItem(k)) << "\n";
        }
        for (int i = 0; i < stack->getNumModels(); ++i) {
            const Model* m = stack->getModel(i);
            os << "model " << m->getName() << "\n";
            for (int k = 0; k < m->getNumItems(); ++k)
                os << "  " << itemText(*m->getItem(k)) << "\n";
        }
        return os.str();
    }

    // The handlers that received events without sender (those of the actions) since the
    // last call, and forgets the log.
    std::vector<std::string> takeEvents()
    {
        std::vector<std::string> handlers;
        for (const EventRecord& r : log)
            if (!r.sender) handlers.push_back(r.handler);
        log.clear();
        return handlers;
    }
};

} // namespace voxira::testing
