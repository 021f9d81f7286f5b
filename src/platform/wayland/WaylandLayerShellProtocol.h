#pragma once

// The generated layer-shell header names a parameter "namespace", which C++
// reserves: the name is changed for the length of the include only.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
