#include "base/Base.h"
#include "idle/Idle.h"
