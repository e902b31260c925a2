#pragma once
// The contents window: the lines of one title, saved byte-exact or printed.

#include "log/LogStore.h"

#include <QDialog>

#include <cstdint>

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Fills the window with the title at list position `position` (0-based) of `store` and
    // shows it modally; returns when the window has been closed.
    void ShowTitleContents(const kesto::LogStore& store, std::int16_t position);
};

extern TForm1* Form1;
