#pragma once
// The application's hint event: the long hint of whatever is under the pointer, or of the
// highlighted menu item, as one signal (empty when the pointer rests on nothing with a hint).
// Widgets and actions carry their long hint as their status tip.

#include <QObject>
#include <QString>

namespace kesto {

class ApplicationHint : public QObject {
    Q_OBJECT
public:
    // The one instance, watching the whole application once created.
    static ApplicationHint& instance();

signals:
    void hintChanged(const QString& longHint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ApplicationHint();
    QString m_current;
};

} // namespace kesto
