// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A scripted answerer for the message boxes: records every box shown and answers
// confirmations from a queue (OK when the queue is empty).

#include "Boxes.h"

#include <QString>
#include <deque>
#include <vector>

namespace kesto::testing {

struct ShownBox {
    enum Kind { Confirm, Notice, Error } type;
    QString text;
};

class ScriptedBoxes : public Boxes {
public:
    ScriptedBoxes() { setBoxes(this); }
    ~ScriptedBoxes() override { setBoxes(nullptr); }

    std::deque<bool> confirmAnswers;
    std::vector<ShownBox> shown;

    bool confirm(QWidget*, const QString& text) override {
        shown.push_back({ShownBox::Confirm, text});
        if (confirmAnswers.empty())
            return true;
        bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    void notice(QWidget*, const QString& text) override {
        shown.push_back({ShownBox::Notice, text});
    }
    void error(QWidget*, const QString& text) override { shown.push_back({ShownBox::Error, text}); }

    std::vector<QString> textsOf(ShownBox::Kind kind) const {
        std::vector<QString> texts;
        for (const auto& box : shown)
            if (box.type == kind)
                texts.push_back(box.text);
        return texts;
    }
};

} // namespace kesto::testing
