#pragma once

// The record moved to run/, the lower of the folders that share it.
#include "run/BereichOhneErkennungDaten.h"
