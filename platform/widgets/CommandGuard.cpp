// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandGuard.h"

#include "Boxes.h"

#include <QString>
#include <exception>
#include <new>

namespace kesto {

void runCommand(QWidget* parent, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::bad_alloc&) {
        // Its own text ("std::bad_alloc") means nothing to the user.
        currentBoxes().error(parent, QStringLiteral("メモリが不足しています"));
    } catch (const std::exception& failure) {
        currentBoxes().error(parent, QString::fromUtf8(failure.what()));
    } catch (...) {
        currentBoxes().error(parent, QStringLiteral("予期しないエラーが発生しました"));
    }
}

} // namespace kesto
