// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContentFreeIconProvider.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>

namespace kesto {
namespace {

// The type a name gives; a folder by its kind (a stat, which does not block on a FIFO).
QMimeType typeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon ContentFreeIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    const QIcon plain = icon(File);
    if (!info.isFile())
        return plain;
    const QMimeType type = typeByName(info);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), plain));
}

QString ContentFreeIconProvider::type(const QFileInfo& info) const {
    // Folders, drives and links are named without reading anything.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType type = typeByName(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

ContentFreeIconProvider& contentFreeIconProvider() {
    static ContentFreeIconProvider provider;
    return provider;
}

} // namespace kesto
