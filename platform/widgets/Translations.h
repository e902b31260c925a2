// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Qt's own texts in Japanese: the file and print dialogs, Qt's questions, the context menus
// of text fields. The whole interface is Japanese, whatever the system's locale says.

namespace kesto {

// Loads Qt's Japanese translations (qtbase_ja) from Qt's translations folder, and after them
// the program's own for the texts qtbase_ja leaves in English, into the running application,
// and makes Japan's locale the default, so that dates and numbers read the Japanese way too.
// Once per run; false when Qt's translations are not installed.
bool installJapaneseTranslations();

} // namespace kesto
