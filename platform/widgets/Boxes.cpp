// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Boxes.h"

#include "ApplicationTitle.h"
#include "BoxFrame.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace kesto {
namespace {

// Texts arrive with CR LF line breaks, as the program writes them; the box breaks lines on LF.
QString forDisplay(const QString& text) {
    QString shown = text;
    // Only the pair is replaced; a lone CR or LF passes through unchanged.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

void prepare(QMessageBox& box, const QString& caption, QMessageBox::Icon icon,
             const QString& text) {
    box.setWindowTitle(caption);
    box.setIcon(icon);
    // Left to itself the box guesses the format, and a text holding something like "<b>" could
    // lose it as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(forDisplay(text));
    box.setWindowModality(Qt::ApplicationModal);
    // Comes last because it may create the native window, and still ahead of exec(), which shows
    // the box.
    frameAsBox(box);
}

// Each call builds its box on the stack and blocks in exec() until the user closes it.
class RealBoxes : public Boxes {
public:
    bool confirm(QWidget* parent, const QString& text) override {
        QMessageBox box(parent);
        prepare(box, QStringLiteral("確認"), QMessageBox::Question, text);
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        box.exec();
        // Escape and the close button count as the cancel button, so both give false.
        return box.clickedButton() == ok;
    }

    void notice(QWidget* parent, const QString& text) override {
        QMessageBox box(parent);
        prepare(box, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                QMessageBox::NoIcon, text);
        showWithOk(box);
    }

    void error(QWidget* parent, const QString& text) override {
        QMessageBox box(parent);
        // The full stop is added here, so callers pass the sentence without one, as runCommand()
        // does.
        prepare(box, applicationTitle(), QMessageBox::Critical, text + QStringLiteral("。"));
        showWithOk(box);
    }

private:
    static void showWithOk(QMessageBox& box) {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        // OK is the escape button too, so Escape or the close button ends the box just as a click
        // does.
        box.setEscapeButton(ok);
        box.exec();
    }
};

Boxes* installedBoxes = nullptr;

} // namespace

Boxes& currentBoxes() {
    static RealBoxes real;
    // The pointer is read at each call, so setBoxes() takes effect from the next one.
    return installedBoxes ? *installedBoxes : real;
}

void setBoxes(Boxes* boxes) {
    // The object must outlive its use here: install another or nullptr before destroying it.
    installedBoxes = boxes;
}

} // namespace kesto
