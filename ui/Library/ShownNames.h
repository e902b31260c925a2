// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How the library names its logs on screen. Paths stay bytes everywhere else; they become text
// only here, to be shown: a path as the system's file names are decoded, an archive member's
// name as UTF-8 where it is UTF-8 (an archive that marks its names so) and else as code page
// 932 (the archives of the time).

#include "LogSource.h"

#include <QString>
#include <string_view>

namespace kesto {

QString shownPath(std::string_view bytes);
QString shownMemberName(std::string_view bytes);
// The log's name without its folders: the file's name, or the archive's name, "/" and the
// member's name.
QString shownLogName(const LogSource& source);
// The whole of it: the file's path, or the archive's path, "/" and the member's name.
QString shownLogPath(const LogSource& source);

} // namespace kesto
