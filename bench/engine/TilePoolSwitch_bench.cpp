// The tile allocator against malloc: see support/TilePoolSwitch.h.
#include "support/TilePoolSwitch.h"
