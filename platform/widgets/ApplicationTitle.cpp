// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ApplicationTitle.h"

namespace kesto {

// A fixed text, as the other captions of the boxes are: nothing needs to change it at run
// time, so there is no state to set up or to get out of step.
QString applicationTitle() {
    return QStringLiteral("ＫＥＳＴＯＷ");
}

} // namespace kesto
