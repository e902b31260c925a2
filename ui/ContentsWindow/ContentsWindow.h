#pragma once
// The contents window: the lines of one title, saved byte-exact or printed.

#include "LogStore.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class MessageEditor;

namespace Ui {
class ContentsWindow;
}

namespace kesto {
class FileDialog;
class PrintDialog;
} // namespace kesto

class ContentsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ContentsWindow(QWidget* parent = nullptr);
    ~ContentsWindow() override;

    // The editor the message button opens; the start-up code owns it.
    void setMessageEditor(MessageEditor* editor) { m_messageEditor = editor; }

    // Fills the window with the title at list position `position` (0-based) of `store` and
    // shows it modally; returns when the window has been closed.
    void showTitleContents(const kesto::LogStore& store, std::int16_t position);
    // The filling half of showTitleContents: true when the window holds the title and may be
    // shown. False for a position that names no listed title (nothing is read then) and when
    // the text area refused a line (reported in the error box).
    bool fillTitleContents(const kesto::LogStore& store, std::int16_t position);

public slots:
    void goBack();
    void saveContents();
    void openMessageEditor();
    void printContents();

private:
    std::unique_ptr<Ui::ContentsWindow> m_ui;
    kesto::FileDialog* m_saveDialog;
    kesto::PrintDialog* m_printDialog;
    MessageEditor* m_messageEditor = nullptr;
};
