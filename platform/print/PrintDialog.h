#pragma once
// The program's print dialog and the printer it sets up: made at the first print, since a
// printer and its dialog cost more to make than a window, and kept for the run so that the
// next print starts from the printer chosen last.

#include <QObject>
#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace kesto {

class PrintDialog : public QObject {
    Q_OBJECT
public:
    // What runs the prepared dialog: true when the user chose to print. Tests install a
    // scripted one, which may set the printer up (to print to a PDF file, say).
    using Runner = std::function<bool(QPrintDialog& dialog, QPrinter& printer)>;

    // A child of `window`, named `name` (and so is the dialog it makes).
    PrintDialog(QWidget* window, const QString& name);
    ~PrintDialog() override;

    // Shows the dialog; the printer to print everything on (with the copies and the order the
    // user chose), or nullptr when cancelled.
    QPrinter* execute();
    // The printer chosen last; nullptr until the first print.
    QPrinter* printer() const { return m_printer.get(); }

    // Installs `runner` for every print dialog; an empty one restores the real modal run.
    static void setRunner(Runner runner);

private:
    QWidget* m_window;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog* m_dialog = nullptr; // a child of the window, made with the printer
};

} // namespace kesto
