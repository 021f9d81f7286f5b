#pragma once

namespace parqueta {

// Everything the About box says. The contact data use the reserved example
// domain: the box names no real person or site.
namespace about {

inline constexpr const char* kCaption = "Parqueta Screensaver";
inline constexpr const char* kHeading = "Parqueta Studio Screensavers";
inline constexpr const char* kCredit = "Parqueta by Parqueta Studio";
inline constexpr const char* kCopyright = "Copyright \xC2\xA9 2026 Parqueta Studio";
inline constexpr const char* kVersionDesignText = "Version n.n Release n.n";
inline constexpr const char* kContactLine = "You can email me with any comments or questions at:";
inline constexpr const char* kCloseCaption = "Close";

inline constexpr const char* kContactName = "Parqueta Studio";
inline constexpr const char* kContactAddress = "hello@parqueta.example";
inline constexpr const char* kWebSite = "http://parqueta.example/";

}  // namespace about
}  // namespace parqueta
