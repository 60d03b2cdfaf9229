#pragma once

// Moved to run/, the lower of the folders that use it.
#include "run/StationRanges.h"
