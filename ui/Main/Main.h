#pragma once
// The main window: title list, speed bar, status line; it holds the log store for the run.

#include "log/LogStore.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenuBar;

namespace kesto {
class FileDialog;
class SpeedButton;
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
    kesto::FileDialog* OpenDialog = nullptr;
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

private:
    // The position of the selected title list entry, -1 when none is selected.
    int SelectedPosition() const;
    void ShowSelectedTitle();
    void LoadLog(const QString& path);
};

extern TMainForm* MainForm;
