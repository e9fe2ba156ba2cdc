#pragma once
// The tool mode lives below the commands (toolstate/); the windows still
// reach it through this name.
#include "toolstate/TMangaToolMode.h"
