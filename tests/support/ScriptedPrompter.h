#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>

#include <deque>
#include <vector>

#include "gui/shell/VxPrompter.h"

namespace voxira::testing {

// Installed for its lifetime: records every request and answers from a queue. A request
// with nothing queued fails the test (and is answered as cancelled); answers left over at
// the end fail it too.
class ScriptedPrompter : public VxPrompter {
public:
    ScriptedPrompter() { previous_ = VxPrompter::install(this); }
    ~ScriptedPrompter() override
    {
        VxPrompter::install(previous_);
        EXPECT_TRUE(answers_.empty()) << answers_.size() << " queued answers not asked for";
    }

    VxPromptAnswer prompt(const VxPromptRequest& request) override
    {
        requests_.push_back(request);
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected prompt: \"" << request.title.toStdString() << "\" / \""
                          << request.text.toStdString() << "\"";
            VxPromptAnswer cancelled;
            cancelled.button = QMessageBox::Cancel;
            return cancelled;
        }
        VxPromptAnswer answer = answers_.front();
        answers_.pop_front();
        if (request.intValueChanged && answer.accepted) request.intValueChanged(answer.intValue);
        return answer;
    }

    ScriptedPrompter& answer(const VxPromptAnswer& a)
    {
        answers_.push_back(a);
        return *this;
    }
    ScriptedPrompter& answerButton(QMessageBox::StandardButton button)
    {
        VxPromptAnswer a;
        a.button = button;
        a.accepted = true;
        return answer(a);
    }
    // An accepted file dialog; the final directory is that of the first name unless given.
    ScriptedPrompter& answerFiles(const QStringList& names, const QString& directory = QString(),
                                  QSize size = QSize())
    {
        VxPromptAnswer a;
        a.accepted = true;
        a.fileNames = names;
        a.directory = directory.isEmpty() && !names.isEmpty()
                          ? QFileInfo(names.first()).absolutePath()
                          : directory;
        a.size = size;
        return answer(a);
    }
    ScriptedPrompter& answerColor(const QColor& color)
    {
        VxPromptAnswer a;
        a.accepted = true;
        a.color = color;
        return answer(a);
    }
    ScriptedPrompter& answerInt(int value)
    {
        VxPromptAnswer a;
        a.accepted = true;
        a.intValue = value;
        return answer(a);
    }
    ScriptedPrompter& answerText(const QString& text)
    {
        VxPromptAnswer a;
        a.accepted = true;
        a.textValue = text;
        return answer(a);
    }
    // A dialog cancelled by the user (a message box answered with Cancel).
    ScriptedPrompter& answerCancel()
    {
        VxPromptAnswer a;
        a.button = QMessageBox::Cancel;
        return answer(a);
    }

    const std::vector<VxPromptRequest>& requests() const { return requests_; }
    const VxPromptRequest& last() const { return requests_.back(); }
    std::size_t pending() const { return answers_.size(); }

private:
    VxPrompter* previous_ = nullptr;
    std::deque<VxPromptAnswer> answers_;
    std::vector<VxPromptRequest> requests_;
};

} // namespace voxira::testing
