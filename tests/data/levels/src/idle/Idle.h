#pragma once
#include "low/Low.h"
// #include "base/Base.h"
