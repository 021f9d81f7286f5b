#pragma once

#include <string>

namespace parqueta::x11 {

// Hands target (a mailto link or a web address) to the desktop's opener,
// xdg-open, as one argument, and returns without waiting for it. The outcome
// is not examined: xdg-open reports its own failures.
void XdgOpen(const std::string& target);

}  // namespace parqueta::x11
