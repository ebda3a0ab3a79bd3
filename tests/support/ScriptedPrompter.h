#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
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
        if (std::find(shown_.begin(), shown_.end(), request.kind) != shown_.end())
            return VxPrompter::prompt(request);
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected prompt: \"" << request.title.toStdString() << "\" / \""
                          << request.text.toStdString() << "\"";
            VxPromptAnswer cancelled;
            cancelled.button = QMessageBox::Cancel;
            return cancelled;
        }
        VxPromptAnswer answer = answers_.front();
        answers_.pop_front();
        // The folder the user chose, as the default prompter gives it.
        if (request.kind == VxPromptRequest::Kind::File && answer.directory.isEmpty() &&
            !answer.fileNames.isEmpty()) {
            const QFileInfo first(answer.fileNames.first());
            answer.directory = request.fileMode == QFileDialog::Directory ? first.absoluteFilePath()
                                                                          : first.absolutePath();
        }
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
    // An accepted file dialog; unless given, the chosen directory is the first name for a
    // folder request and the folder of the first name otherwise.
    ScriptedPrompter& answerFiles(const QStringList& names, const QString& directory = QString(),
                                  QSize size = QSize())
    {
        VxPromptAnswer a;
        a.accepted = true;
        a.fileNames = names;
        a.directory = directory;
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

    // Requests of the kind are still recorded but shown as the default prompter shows them:
    // real dialogs, which the test drives.
    ScriptedPrompter& showDialogs(VxPromptRequest::Kind kind)
    {
        shown_.push_back(kind);
        return *this;
    }

    const std::vector<VxPromptRequest>& requests() const { return requests_; }
    const VxPromptRequest& last() const { return requests_.back(); }
    std::size_t pending() const { return answers_.size(); }

private:
    VxPrompter* previous_ = nullptr;
    std::deque<VxPromptAnswer> answers_;
    std::vector<VxPromptRequest> requests_;
    std::vector<VxPromptRequest::Kind> shown_;
};

} // namespace voxira::testing
