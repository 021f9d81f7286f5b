#pragma once

#include "common/LocalTime.h"

namespace parqueta::x11 {

// The local date and time now, to the millisecond.
LocalTime LocalNow();

}  // namespace parqueta::x11
