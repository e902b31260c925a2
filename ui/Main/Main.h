#pragma once
// The main window: title list, speed bar, status line; it holds the log store for the run.

#include "log/LogStore.h"

#include <QMainWindow>

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    kesto::LogStore Log;
};

extern TMainForm* MainForm;
