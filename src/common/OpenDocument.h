#pragma once

#include <string>

namespace parqueta {

// Asks the system to open target (a mailto link or a web address) with the
// program the user chose for it, with owner as the owning window. The outcome is
// not examined: a link that cannot be opened is the system's to report. Each
// platform backend defines this.
void OpenDocument(void* owner, const std::string& target);

}  // namespace parqueta
