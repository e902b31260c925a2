// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Every command handler runs its work inside this guard: a failure (any std::exception) ends
// the command and is shown in the error box. Qt never sees an exception.

#include <functional>

class QWidget;

namespace kesto {

void runCommand(QWidget* parent, const std::function<void()>& work);

} // namespace kesto
