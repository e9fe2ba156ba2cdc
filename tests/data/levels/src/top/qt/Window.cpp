#include "top/qt/Window.h"
#include "low/Low.h"
