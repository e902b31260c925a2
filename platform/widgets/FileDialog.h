// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's open, save and folder dialogs: built from a "name|pattern|name|pattern..."
// filter, made at their first use, and showing the path chosen last again at the next run.

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace kesto {

// "name|pattern|name|pattern..." as a file dialog's name filters; an empty pattern lists
// every file.
QStringList nameFiltersOf(const QString& filter);

// What runs a prepared file dialog. The real one shows it modally; tests install a scripted
// one, as they do for the message boxes.
class FileDialogRunner {
public:
    virtual ~FileDialogRunner() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> run(QFileDialog& dialog) = 0;
};

// The bytes of the file `chosen` names, `chosen` being a path as a file dialog gives it. The
// system keeps a file's name as bytes, and Qt lists and returns only names that are UTF-8; the
// open dialog lists the others by their shown names, and this maps such a name back through
// the folder's own listing. A path that names a file as it is, and one that names none, are
// simply encoded.
std::string pathBytesOf(const QString& chosen);

// The runner in force: the real modal run unless a test installed another. One for the
// process, as the boxes are: a test answers every window's dialogs at once.
FileDialogRunner& currentFileDialogRunner();
// Installs `runner` (not owned) for every file dialog; nullptr restores the real modal run.
void setFileDialogRunner(FileDialogRunner* runner);

class FileDialog : public QObject {
    Q_OBJECT
public:
    enum class Mode { Open, Save, Folder }; // Folder: chooses an existing folder, no filter

    // A child of `window`, named `name` (and so is the dialog it makes).
    FileDialog(QWidget* window, const QString& name, Mode mode, const QString& filter);

    // Shows the dialog (through the runner in force) with its first filter entry selected and
    // the last chosen path filled in; false when cancelled, otherwise true with the chosen path in
    // fileName().
    bool execute();
    QString fileName() const { return m_chosenPath; }
    // The chosen path as the file's own bytes (see pathBytesOf): what opening it needs.
    std::string fileNameBytes() const { return m_chosenBytes; }
    // The next showing starts at `path` as if it had been chosen in the dialog: in its folder
    // with its name (for a folder dialog, in that folder).
    void startAt(const QString& path);

    // The Qt dialog, made now if it does not exist yet.
    QFileDialog& dialog();

private:
    static void prepareList(QFileDialog& dialog);

    QWidget* m_window;
    Mode m_mode;
    QStringList m_filters;
    QFileDialog* m_dialog = nullptr; // a child of the window
    QString m_chosenPath;
    std::string m_chosenBytes;
};

} // namespace kesto
