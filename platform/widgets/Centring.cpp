#include "Centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kesto {
namespace {

// Watches its window for the first show event, centres it then and goes.
class FirstShowingCentring : public QObject {
public:
    explicit FirstShowingCentring(QWidget& window) : QObject(&window), Window(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Window && event->type() == QEvent::Show) {
            centreOnScreen(Window);
            Window.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& Window;
};

} // namespace

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window's position is that of its frame.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void centreAtFirstShowing(QWidget& window) {
    new FirstShowingCentring(window);
}

} // namespace kesto
