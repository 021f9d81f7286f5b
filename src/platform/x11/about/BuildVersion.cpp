/*
 * Supplies the program's version from four build macros, and only when all four are defined, so a
 * partly stamped build counts as having none.
 */
#include "BuildVersion.h"

#include <cstdint>

namespace parqueta::x11 {

std::optional<FileVersion> BuildVersion() {
#if defined(PARQUETA_VERSION_MAJOR) && defined(PARQUETA_VERSION_MINOR) && defined(PARQUETA_VERSION_PATCH) && \
    defined(PARQUETA_VERSION_TWEAK)
  // The casts make the narrowing explicit; each part has to fit in 0 to 65535.
  return FileVersion{static_cast<std::uint16_t>(PARQUETA_VERSION_MAJOR),
                     static_cast<std::uint16_t>(PARQUETA_VERSION_MINOR),
                     static_cast<std::uint16_t>(PARQUETA_VERSION_PATCH),
                     static_cast<std::uint16_t>(PARQUETA_VERSION_TWEAK)};
#else
  return std::nullopt;
#endif
}

}  // namespace parqueta::x11
