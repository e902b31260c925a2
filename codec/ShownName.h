#pragma once
// A path or file name, which the system keeps as bytes, as text for a person to read.

#include <QString>
#include <string_view>

namespace kesto {

// UTF-8 where the bytes are UTF-8; else code page 932 where every unit decodes (the names
// that old Japanese disks wrote); else the bytes that do not decode written as \xNN.
QString shownName(std::string_view bytes);

} // namespace kesto
