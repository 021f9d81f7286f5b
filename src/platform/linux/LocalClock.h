#pragma once

#include "common/LocalTime.h"

namespace parqueta::desktop {

// The local date and time now, to the millisecond.
LocalTime LocalNow();

}  // namespace parqueta::desktop
