// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The message editor: write a text and save it as code page 932.

#include <QDialog>
#include <QString>
#include <memory>

class QMenu;
class QTextDocument;

namespace Ui {
class MessageEditor;
}

namespace kesto {
class FileDialog;
}

class MessageEditor : public QDialog {
    Q_OBJECT
public:
    explicit MessageEditor(QWidget* parent = nullptr);
    ~MessageEditor() override;

public Q_SLOTS:
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    // Decides the edit actions' states for the moment the menu opens.
    void updateEditActions();
    void cancel();
    void saveMessage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::MessageEditor> m_ui;
    kesto::FileDialog* m_saveDialog;
    QMenu* m_editMenu;
};

// The saved-message text of `document`: its lines joined by CR LF, nothing added.
QString messageText(const QTextDocument& document);
