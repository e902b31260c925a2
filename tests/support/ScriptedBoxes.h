#pragma once
// A scripted answerer for the message boxes: records every box shown and answers
// confirmations from a queue (OK when the queue is empty).

#include "platform/Boxes.h"

#include <QString>

#include <deque>
#include <vector>

namespace kesto::testing {

struct ShownBox {
    enum Kind { Confirm, Notice, Error } Type;
    QString Text;
};

class ScriptedBoxes : public Boxes {
public:
    ScriptedBoxes() { SetBoxes(this); }
    ~ScriptedBoxes() override { SetBoxes(nullptr); }

    std::deque<bool> ConfirmAnswers;
    std::vector<ShownBox> Shown;

    bool Confirm(QWidget*, const QString& text) override {
        Shown.push_back({ShownBox::Confirm, text});
        if (ConfirmAnswers.empty())
            return true;
        bool answer = ConfirmAnswers.front();
        ConfirmAnswers.pop_front();
        return answer;
    }
    void Notice(QWidget*, const QString& text) override {
        Shown.push_back({ShownBox::Notice, text});
    }
    void Error(QWidget*, const QString& text) override { Shown.push_back({ShownBox::Error, text}); }

    std::vector<QString> TextsOf(ShownBox::Kind kind) const {
        std::vector<QString> texts;
        for (const auto& box : Shown)
            if (box.Type == kind)
                texts.push_back(box.Text);
        return texts;
    }
};

} // namespace kesto::testing
