// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Which of several double-byte codes of one character Windows writes for it.

namespace kesto::testing {

// Lower is preferred: the JIS X 0208 code first, then the NEC row 13 code, then the IBM
// extension (FA-FC) code, never the NEC-selected IBM extension (ED, EE) code.
inline int preference(int code) {
    const int lead = code >> 8;
    if (lead == 0xED || lead == 0xEE)
        return 3;
    if (lead >= 0xFA)
        return 2;
    if (lead == 0x87)
        return 1;
    return 0;
}

} // namespace kesto::testing
