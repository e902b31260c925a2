#pragma once
// kesto-index --search TEXT [--fold] [--utf8] PATH...

#include <string_view>
#include <vector>

namespace kesto {

// `args` are the arguments after the program name, starting with "--search". Returns the exit
// status: 0, 1 when a file could not be read, 2 on bad usage.
int runSearchCommand(const std::vector<std::string_view>& args);

} // namespace kesto
