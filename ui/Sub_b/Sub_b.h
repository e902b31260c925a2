#pragma once
// The message editor: write a text and save it as code page 932.

#include <QDialog>
#include <QFileDialog>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTextDocument;

namespace kesto {
class SpeedButton;
}

namespace Ui {
class TForm2;
}

// A save dialog that keeps the path chosen last and offers it again at its next run.
class TSaveDialog : public QFileDialog {
    Q_OBJECT
public:
    // What runs the prepared dialog modally: the chosen path, or an empty string when the
    // user cancelled. Tests install a scripted one.
    using Runner = std::function<QString(QFileDialog& dialog)>;

    // `filter` is "description|pattern|description|pattern..."; an empty pattern stands for
    // every file.
    TSaveDialog(QWidget* parent, const QString& filter);

    // Shows the dialog with its first filter entry selected and the last path filled in;
    // false when cancelled, otherwise true with the chosen path in FileName().
    bool Execute();
    QString FileName() const { return ChosenPath; }

    // Installs `runner` for every save dialog; an empty one restores the real modal run.
    static void SetRunner(Runner runner);

private:
    QString FirstFilter;
    QString ChosenPath;
};

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    QPlainTextEdit* Memo1;
    TSaveDialog* SaveDialog1;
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
