#pragma once

#include <cstdint>

namespace parqueta {

// An integer oscillator: Value() sweeps a sine wave between MinValue and MaxValue,
// and every Step() moves the bounds and the period one unit toward their aims, so
// the range and the speed drift from one setting to another without ever jumping.
//
// The writes of the bounds, the aims, X and Value keep the invariants
// MinValue <= MaxValue and MinValueAim <= MaxValueAim; XSize must stay positive.
class TSlider {
 public:
  TSlider();

  int MinValue() const { return FMinValue; }
  void SetMinValue(int v);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int v);
  int MinValueAim() const { return FMinValueAim; }
  void SetMinValueAim(int v);
  int MaxValueAim() const { return FMaxValueAim; }
  void SetMaxValueAim(int v);
  int XSize() const { return FXSize; }
  void SetXSize(int v) { FXSize = v; }
  int XSizeAim() const { return FXSizeAim; }
  void SetXSizeAim(int v) { FXSizeAim = v; }
  int X() const { return FX; }
  void SetX(int v);
  int Value() const;
  void SetValue(int v);

  void Step() { Advance(1); }

 private:
  void UpdateLevels();
  void Advance(int d);
  void Approach(int d);

  int FMinValue = 0;
  int FMaxValue = 0;
  int FMinValueAim = 0;
  int FMaxValueAim = 0;
  double FWavePos = 0.0;
  // 64 bits so that even the widest pair of 32-bit bounds cannot overflow it.
  std::int64_t FLevelCount = 1;
  double FLevelWidth = 1.0;
  int FXSize = 1;
  int FXSizeAim = 1;
  int FX = 0;
};

}  // namespace parqueta
