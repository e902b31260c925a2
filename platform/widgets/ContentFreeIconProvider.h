// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Icons and type names of files from their names and their kind alone, never from what they
// hold. Qt's own provider reads the start of a file whose name does not tell its type, and
// the file dialogs and the completion of typed paths ask it on the window thread: a file of
// /proc such as /proc/kmsg, or a FIFO, then blocks the window until it is written to.

#include <QFileIconProvider>

namespace kesto {

class ContentFreeIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// The one provider of the application; it lives for the run.
ContentFreeIconProvider& contentFreeIconProvider();

} // namespace kesto
