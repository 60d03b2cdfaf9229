#pragma once

// The page-label table moved to app/, the folder of the application object that owns it.
#include "app/PlotPageTexts.h"
