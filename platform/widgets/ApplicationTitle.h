#pragma once
// The application's title: it captions the error box. It is kept apart from Qt's application
// display name, which the window system would append to every window's caption.

#include <QString>

namespace kesto {

void setApplicationTitle(const QString& title);
QString applicationTitle();

} // namespace kesto
