#pragma once
// The tool state lives below the commands (toolstate/); the windows still
// reach it through this name.
#include "toolstate/CMangaControl.h"
