#pragma once
// The relics a run can collect. The enumeration itself lives in core/, so that the run state can name it.
#include "core/relic_type.h"
