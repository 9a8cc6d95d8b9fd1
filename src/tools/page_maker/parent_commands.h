// The parent's commands beside making pages: the settings the program reads at start-up
// (--settings, --set KEY=VALUE) and the pages Clear kept (--restore PAGE [--list]).
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pagemaker {

extern const char *const kParentUsage;

// The exit code of a parent's command, or empty when `args` is not one.
std::optional<int> RunParentCommand(const std::vector<std::string> &args, std::ostream &out,
                                    std::ostream &err);

}  // namespace pagemaker
