#pragma once

#include <vector>

#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"

namespace voxira::testing {

// Adds stacks to the process's stack server and closes, at the end, those still open.
class OpenStacks {
public:
    OpenStacks() = default;
    ~OpenStacks()
    {
        VxStackServer& server = VxStackServer::instance();
        for (VxStack* s : added_)
            server.close(s);
    }
    OpenStacks(const OpenStacks&) = delete;
    OpenStacks& operator=(const OpenStacks&) = delete;

    VxStack* open(const char* name = "<stack>")
    {
        auto* s = new VxStack;
        s->setName(name);
        added_.push_back(s);
        VxStackServer::instance().add(s);
        return s;
    }

private:
    std::vector<VxStack*> added_;
};

} // namespace voxira::testing
