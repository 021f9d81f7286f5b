#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace parqueta {

// How much memory a render may still take, and where that figure comes from.
struct AvailableMemory {
  std::uint64_t bytes = 0;
  std::string source;  // for messages: "available (MemAvailable in /proc/meminfo)"
};

// What the system says is available without swapping (Linux's MemAvailable),
// or the process's address-space limit (ulimit -v) where that is lower; none
// where neither is known.
std::optional<AvailableMemory> FindAvailableMemory();

// "1.7 GB", "950 MB": a size in messages, in units of 10^6 and 10^9 bytes.
std::string MemoryText(std::uint64_t bytes);

}  // namespace parqueta
