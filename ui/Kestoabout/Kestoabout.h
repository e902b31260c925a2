#pragma once
// The about box.

#include <QDialog>

class QFrame;
class QLabel;

namespace kesto {
class BitmapButton;
}

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    QFrame* Panel1 = nullptr;
    kesto::BitmapButton* OKButton = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;

    void setVisible(bool visible) override;
    // The box has no cancel: its own close command ends it like OK.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TAboutBox* AboutBox;
