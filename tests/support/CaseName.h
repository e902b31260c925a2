// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Names a parameterised case after its `name` field, so that ctest lists it by what it checks.

#include <string>

namespace kesto::testing {

struct CaseName {
    template <typename Info> std::string operator()(const Info& testInfo) const {
        return testInfo.param.name;
    }
};

} // namespace kesto::testing
