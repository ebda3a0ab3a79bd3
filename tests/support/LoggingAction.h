#pragma once

#include <QObject>

#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "gui/shell/VxAction.h"
#include "gui/shell/VxActionHistory.h"

namespace voxira::testing {

// An action that logs "apply X", "revert X" and "delete X" and can be told to fail.
class LoggingAction : public VxAction {
public:
    LoggingAction(std::string name, std::vector<std::string>& log, QString description = {})
        : name_(std::move(name)), log_(log), description_(std::move(description))
    {
    }
    ~LoggingAction() override { log_.push_back("delete " + name_); }

    void apply() override
    {
        VxAction::apply();
        log_.push_back("apply " + name_);
        if (failApply) throwError<ValueError>("apply", name_);
    }
    void revert() override
    {
        VxAction::revert();
        log_.push_back("revert " + name_);
        if (failRevert) throwError<ValueError>("revert", name_);
    }
    QString getDescription() const override
    {
        return description_.isNull() ? VxAction::getDescription() : description_;
    }

    bool failApply = false;
    bool failRevert = false;

private:
    std::string name_;
    std::vector<std::string>& log_;
    QString description_;
};

// The signals of a history, in the order they came: "changed", "undo 1", "redo 0", ...
class HistorySignalLog {
public:
    explicit HistorySignalLog(VxActionHistory& history)
    {
        QObject::connect(&history, &VxActionHistory::changed, &context_,
                         [this] { signals_.push_back("changed"); });
        QObject::connect(&history, &VxActionHistory::undoEnabled, &context_,
                         [this](bool on) { signals_.push_back(on ? "undo 1" : "undo 0"); });
        QObject::connect(&history, &VxActionHistory::redoEnabled, &context_,
                         [this](bool on) { signals_.push_back(on ? "redo 1" : "redo 0"); });
    }
    // The signals since the last take, and forgets them.
    std::vector<std::string> take() { return std::exchange(signals_, {}); }

private:
    QObject context_;
    std::vector<std::string> signals_;
};

} // namespace voxira::testing
