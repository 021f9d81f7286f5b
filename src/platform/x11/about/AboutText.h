#pragma once

#include <optional>
#include <string>

namespace parqueta::x11 {

// Converts UTF-8 to ISO 8859-1, the encoding of an ICCCM STRING property such
// as WM_NAME; nothing when the text has a character outside Latin-1 or is not
// valid UTF-8, and then the caller stores it as UTF8_STRING instead.
inline std::optional<std::string> Latin1FromUtf8(const std::string& text) {
  std::string latin1;
  latin1.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      latin1 += static_cast<char>(lead);
      continue;
    }
    // Only the two-byte sequences C2 80..C3 BF encode U+0080..U+00FF.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= text.size()) return std::nullopt;
    const auto trail = static_cast<unsigned char>(text[++i]);
    if ((trail & 0xC0) != 0x80) return std::nullopt;
    latin1 += static_cast<char>(((lead & 0x03u) << 6) | (trail & 0x3Fu));
  }
  return latin1;
}

}  // namespace parqueta::x11
