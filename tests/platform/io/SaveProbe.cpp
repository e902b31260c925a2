// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves `size` bytes of 'n' to `path` with the real save helper and prints what the user would
// be told ("" for success): a separate process, so that a test can start it with a write fault
// preloaded.

#include "Failure.h"
#include "SafeSave.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const QByteArray bytes(std::atoi(argv[2]), 'n');
    try {
        kesto::saveFileSafely(QString::fromLocal8Bit(argv[1]), bytes);
    } catch (const kesto::Failure& failure) {
        std::fputs(failure.what(), stdout);
    }
    return 0;
}
