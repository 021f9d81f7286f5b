#include "SliderUnit.h"

#include <cmath>
#include <cstdlib>

namespace parqueta {

namespace {
// 2*pi to the full 64-bit significand of the x87 extended format.
constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;
}  // namespace

TSlider::TSlider() {
  SetMinValue(0);
  SetMaxValue(100);
  SetMinValueAim(0);
  SetMaxValueAim(100);
  SetValue(0);
  SetXSize(100);
  SetXSizeAim(100);
  SetX(0);
}

void TSlider::SetMinValue(int v) {
  if (FMaxValue < v) FMaxValue = v;
  FMinValue = v;
  UpdateLevels();
}

void TSlider::SetMaxValue(int v) {
  if (v < FMinValue) FMinValue = v;
  FMaxValue = v;
  UpdateLevels();
}

void TSlider::SetMinValueAim(int v) {
  if (FMaxValueAim < v) FMaxValueAim = v;
  FMinValueAim = v;
}

void TSlider::SetMaxValueAim(int v) {
  if (v < FMinValueAim) FMinValueAim = v;
  FMaxValueAim = v;
}

void TSlider::SetX(int v) {
  // |v| in 64 bits: the most negative int has no 32-bit absolute value.
  FX = static_cast<int>(std::llabs(static_cast<long long>(v)) % FXSize);
}

int TSlider::Value() const {
  // The division runs in extended precision on purpose: at exact level boundaries
  // the quotient lands a hair above or below the whole number, and the picture
  // depends on which.
  const long double q = static_cast<long double>(FWavePos) / static_cast<long double>(FLevelWidth);
  const long long value = FMinValue + static_cast<long long>(q);
  return value > FMaxValue ? FMaxValue : static_cast<int>(value);
}

void TSlider::SetValue(int v) {
  if (v < FMinValue) v = FMinValue;
  if (v > FMaxValue) v = FMaxValue;
  // The middle of that value's level.
  const long double level = static_cast<long double>(static_cast<long long>(v) - FMinValue) + 0.5L;
  FWavePos = static_cast<double>(level * static_cast<long double>(FLevelWidth));
}

void TSlider::UpdateLevels() {
  FLevelCount = static_cast<std::int64_t>(FMaxValue) - FMinValue + 1;
  FLevelWidth = 1.0 / static_cast<double>(FLevelCount);
}

void TSlider::Advance(int d) {
  FX = (FX + d) % FXSize;
  Approach(d);
  const long double angle =
      (kTwoPi / static_cast<long double>(FXSize)) * static_cast<long double>(FX);
  const long double sine = std::sin(static_cast<long double>(static_cast<double>(angle)));
  FWavePos = static_cast<double>((sine + 1.0L) / 2.0L);
}

void TSlider::Approach(int d) {
  const int n = std::abs(d);

  int m = FMinValue;
  if (m != FMinValueAim) {
    const int dir = FMinValue > FMinValueAim ? -1 : 1;
    for (int k = n; k > 0 && m != FMinValueAim; --k) m += dir;
  }

  int bigM = FMaxValue;
  if (bigM != FMaxValueAim) {
    const int dir = FMaxValue > FMaxValueAim ? -1 : 1;
    for (int k = n; k > 0 && bigM != FMaxValueAim; --k) bigM += dir;
  }

  if (FXSize != FXSizeAim) {
    const int dir = FXSize > FXSizeAim ? -1 : 1;
    for (int k = n; k > 0 && FXSize != FXSizeAim; --k) FXSize += dir;
  }

  SetMinValue(m);
  SetMaxValue(bigM);
}

}  // namespace parqueta
