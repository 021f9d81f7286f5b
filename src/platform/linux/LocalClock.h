#pragma once

#include "common/LocalTime.h"

namespace parqueta::linux {

// The local date and time now, to the millisecond.
LocalTime LocalNow();

}  // namespace parqueta::linux
