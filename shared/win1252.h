#pragma once
// The code page moved to the platform layer, where the entry boxes use it too.
#include "platform/win1252.h"
