#pragma once
// The program's open, save and folder dialogs: built from a "name|pattern|name|pattern..."
// filter, made at their first use, and showing the path chosen last again at the next run.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace kesto {

// "name|pattern|name|pattern..." as a file dialog's name filters; an empty pattern lists
// every file.
QStringList nameFiltersOf(const QString& filter);

class FileDialog : public QObject {
    Q_OBJECT
public:
    enum class Mode { Open, Save, Folder }; // Folder: chooses an existing folder, no filter

    // What runs the prepared dialog: the chosen path, or nothing when the user cancelled.
    // Tests install a scripted one.
    using Runner = std::function<std::optional<QString>(QFileDialog& dialog)>;

    // A child of `window`, named `name` (and so is the dialog it makes).
    FileDialog(QWidget* window, const QString& name, Mode mode, const QString& filter);

    // Shows the dialog with its first filter entry selected and the last chosen path filled
    // in; false when cancelled, otherwise true with the chosen path in fileName().
    bool execute();
    QString fileName() const { return m_chosenPath; }
    // The next showing starts at `path` as if it had been chosen in the dialog: in its folder
    // with its name (for a folder dialog, in that folder).
    void startAt(const QString& path);

    // The Qt dialog, made now if it does not exist yet.
    QFileDialog& dialog();

    // Installs `runner` for every file dialog; an empty one restores the real modal run.
    static void setRunner(Runner runner);

private:
    static void prepareList(QFileDialog& dialog);

    QWidget* m_window;
    Mode m_mode;
    QStringList m_filters;
    QFileDialog* m_dialog = nullptr; // a child of the window
    QString m_chosenPath;
};

} // namespace kesto
