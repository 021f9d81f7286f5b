#pragma once

// The trap lives with the display's error record.
#include "DisplayErrors.h"
