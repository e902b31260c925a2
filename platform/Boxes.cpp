/*
 * Shows the program's questions and messages in application-modal boxes that can be swapped for
 * others. Callers go through CurrentBoxes, which gives what SetBoxes installed or else the Qt
 * boxes made here. Each Qt box lives on the stack for one call, is filled by Prepare and holds the
 * caller in exec until it is answered.
 */
#include "platform/Boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kesto {
namespace {

// Texts arrive with CR LF line breaks, as the program writes them; the box breaks lines on LF.
QString ForDisplay(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

void Prepare(QMessageBox& box, const QString& caption, QMessageBox::Icon icon,
             const QString& text) {
    box.setWindowTitle(caption);
    box.setIcon(icon);
    // Left to itself, Qt guesses the format and would show a text with tags in it as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(ForDisplay(text));
    box.setWindowModality(Qt::ApplicationModal);
}

class RealBoxes : public Boxes {
public:
    bool Confirm(QWidget* parent, const QString& text) override {
        QMessageBox box(parent);
        Prepare(box, QStringLiteral("確認"), QMessageBox::Question, text);
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        // Escape answers as the cancel button does, so only a click on OK gives true.
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == ok;
    }

    void Notice(QWidget* parent, const QString& text) override {
        QMessageBox box(parent);
        Prepare(box, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                QMessageBox::NoIcon, text);
        ShowWithOk(box);
    }

    void Error(QWidget* parent, const QString& text) override {
        QMessageBox box(parent);
        Prepare(box, QGuiApplication::applicationDisplayName(), QMessageBox::Critical,
                text + QStringLiteral("。"));
        ShowWithOk(box);
    }

private:
    static void ShowWithOk(QMessageBox& box) {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
    }
};

RealBoxes TheRealBoxes;
// Not owned: installed boxes have to outlive their use here, and installing null brings the Qt
// boxes back.
Boxes* Installed = nullptr;

} // namespace

Boxes& CurrentBoxes() {
    return Installed ? *Installed : TheRealBoxes;
}

void SetBoxes(Boxes* boxes) {
    Installed = boxes;
}

} // namespace kesto
