/*
 * Finds the lower of two memory figures, Linux's MemAvailable and the process's address-space
 * limit, and words sizes for messages. Where /proc/meminfo cannot be opened, the loop ends at once
 * and the limit alone may answer.
 */
#include "AvailableMemory.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace parqueta {

std::optional<AvailableMemory> FindAvailableMemory() {
  std::optional<AvailableMemory> found;
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string name;
    std::uint64_t kilobytes = 0;
    // Reading up to a blank leaves the colon in the name. The figure is in units of 1024 bytes,
    // hence the multiplication below.
    if (fields >> name >> kilobytes && name == "MemAvailable:") {
      found = AvailableMemory{kilobytes * 1024, "available (MemAvailable in /proc/meminfo)"};
      break;
    }
  }
#ifndef _WIN32
  rlimit limit = {};
  // An unlimited process reports RLIM_INFINITY, which is no figure to compare.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      (!found || limit.rlim_cur < found->bytes)) {
    found = AvailableMemory{static_cast<std::uint64_t>(limit.rlim_cur),
                            "allowed (the address-space limit, ulimit -v)"};
  }
#endif
  return found;
}

std::string MemoryText(std::uint64_t bytes) {
  char text[32];
  const double value = static_cast<double>(bytes);
  if (value >= 1e9) {
    std::snprintf(text, sizeof text, "%.1f GB", value / 1e9);
  } else {
    std::snprintf(text, sizeof text, "%.0f MB", value / 1e6);
  }
  return text;
}

}  // namespace parqueta
