#include "DisplayDpi.h"

#include <algorithm>
#include <charconv>

#include "LayoutScale.h"

namespace parqueta {

namespace {

constexpr int kMaxDpi = 960;
constexpr int kStep = LayoutScale::kDesignDpi / 4;

}  // namespace

std::optional<int> ParseDpiSetting(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // Digits with an optional decimal fraction, read by hand: libc++ has no
  // from_chars for floating point, and strtod would follow the locale.
  const std::size_t point = value.find('.');
  const std::string_view whole = value.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
  int dpi = 0;
  const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), dpi);
  if (whole.empty() || error != std::errc() || end != whole.data() + whole.size()) return std::nullopt;
  if (point != std::string_view::npos && (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), [](char c) {
                                            return c >= '0' && c <= '9';
                                          }))) {
    return std::nullopt;
  }
  if (dpi < 1) return std::nullopt;
  if (!fraction.empty() && fraction.front() >= '5') ++dpi;  // to the nearest, halves up
  if (dpi < 1 || dpi > kMaxDpi) return std::nullopt;
  return dpi;
}

int DpiFromPhysicalSize(int pixels, int millimetres) {
  if (pixels <= 0 || millimetres <= 0) return LayoutScale::kDesignDpi;
  // dpi = pixels / (mm / 25.4), then to the nearest step, halves up.
  const long long tenthsOfDpi = 254LL * pixels / millimetres;
  const long long steps = (tenthsOfDpi + 5 * kStep) / (10 * kStep);
  return static_cast<int>(std::clamp<long long>(steps * kStep, kStep, kMaxDpi));
}

int ChooseAboutDpi(std::optional<int> setting, int pixels, int millimetres) {
  return std::max(LayoutScale::kDesignDpi, setting ? *setting : DpiFromPhysicalSize(pixels, millimetres));
}

}  // namespace parqueta
