#include "TabStops.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPlainTextEdit>

namespace kesto {
namespace {

constexpr int CharactersPerTab = 8;

void applyTabStops(QPlainTextEdit& edit) {
    edit.setTabStopDistance(tabStopDistanceFor(edit));
}

// A font set on a window reaches its text areas later, as a font change event.
class TabStopKeeper : public QObject {
public:
    explicit TabStopKeeper(QPlainTextEdit& edit) : QObject(&edit), m_edit(edit) {
        edit.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_edit && event->type() == QEvent::FontChange)
            applyTabStops(m_edit);
        return false;
    }

private:
    QPlainTextEdit& m_edit;
};

} // namespace

// Whole pixels, as the print layout measures the same font.
int tabStopDistanceFor(const QPlainTextEdit& edit) {
    return CharactersPerTab * QFontMetrics(edit.font()).averageCharWidth();
}

void keepTabStopsAtEightCharacters(QPlainTextEdit& edit) {
    applyTabStops(edit);
    new TabStopKeeper(edit);
}

} // namespace kesto
