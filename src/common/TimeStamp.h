#pragma once

#include <string>

#include "LocalTime.h"

namespace parqueta {

// Digits only: the year as it is, then month, day, hour, minute and second in two
// digits each and the millisecond in three. With a four-digit year that is 17
// digits, and file names made from it sort in time order.
std::string TimeStampText(const LocalTime& t);

}  // namespace parqueta
