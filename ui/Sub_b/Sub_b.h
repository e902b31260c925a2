#pragma once
// The message editor: write a text and save it as code page 932.

#include <QDialog>
#include <QString>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTextDocument;

namespace kesto {
class FileDialog;
class SpeedButton;
} // namespace kesto

namespace Ui {
class TForm2;
}

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    QPlainTextEdit* Memo1;
    kesto::FileDialog* SaveDialog1;
    QMenu* PopupMenu1;
    QAction* Cut1;
    QAction* Copy1;
    QAction* Paste1;
    QAction* Delete1;
    QWidget* Panel2;
    kesto::SpeedButton* SpeedButton1;
    kesto::SpeedButton* SpeedButton2;

public slots:
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void SetPopUpItems();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::TForm2* Layout;
    bool ShownBefore = false;
};

// Decides the popup items' states for the moment the menu opens.
void UpdateEditItems(TForm2* form);

// The saved-message text of `document`: its lines joined by CR LF, nothing added.
QString MessageText(const QTextDocument& document);

extern TForm2* Form2;
