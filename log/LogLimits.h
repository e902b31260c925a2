// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How much of a log the program keeps: fixed limits, so that a log of any size is held in the
// same few megabytes and a line can never outgrow its buffer.

namespace kesto {

constexpr int MaxStoredLines = 11999;            // later lines of a file are dropped
constexpr int MaxListedTitles = 799;             // later titles are counted but not listed
constexpr int MaxLineBytes = 255;                // the rest of a longer line is dropped
constexpr int LineBufferSize = MaxLineBytes + 1; // one length byte + the text bytes

} // namespace kesto
