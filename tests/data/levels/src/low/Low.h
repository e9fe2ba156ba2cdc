#pragma once
#include "Local.h"
#include "base/Base.h"
#include "low/Other.h"
// #include "top/Top.h"
#include <vector>
