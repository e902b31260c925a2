#pragma once
// The main window: title list, speed bar, status line; it holds the log store for the run.

#include "log/LogStore.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenuBar;

namespace kesto {
class SpeedButton;

// Runs the open dialog; gives the chosen path, or nothing when the user cancelled. Tests put a
// scripted answer in its place.
using OpenDialogRunner = std::function<std::optional<QString>(QFileDialog& dialog)>;
// The real answer: the dialog shown modally.
std::optional<QString> ExecuteOpenDialog(QFileDialog& dialog);

// The open dialog's entries: the descriptions the user sees and the patterns behind them.
// Log files from the old systems come in upper case, copies made here often in lower case, so
// each pattern matches either.
QStringList OpenDialogFilters();
} // namespace kesto

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QMenuBar* MainMenu = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* HelpAboutItem = nullptr;
    QLabel* StatusLine = nullptr;
    QFileDialog* OpenDialog = nullptr; // made at the first open command
    QFrame* SpeedBar = nullptr;
    kesto::SpeedButton* SpeedButton1 = nullptr;
    kesto::SpeedButton* SpeedButton2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QAction* K1 = nullptr;
    QAction* N2 = nullptr;
    QAction* K2 = nullptr;
    QAction* K3 = nullptr;
    kesto::SpeedButton* SpeedButton3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;

    kesto::LogStore Log;

    kesto::OpenDialogRunner RunOpenDialog = kesto::ExecuteOpenDialog;

public slots:
    void FormCreate();
    void ShowHint(const QString& longHint);
    void FileOpen();
    void FileExit();
    void HelpAbout();
    void ListBox1DblClick();
    void K1Click();
    void K2Click();
    void K3Click();
    void SpeedButton3Click();
    void ListBox1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFileDialog& PreparedOpenDialog();
    void ShowSelectedTitle();
    void LoadLog(const QString& path);

    bool Placed = false;
};

extern TMainForm* MainForm;
