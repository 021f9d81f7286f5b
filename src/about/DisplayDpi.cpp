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
  double dpi = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
  if (error != std::errc() || end != value.data() + value.size() || !(dpi >= 1 && dpi <= kMaxDpi)) {
    return std::nullopt;
  }
  return static_cast<int>(dpi + 0.5);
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
