#include "base/Base.h"
#include "top/qt/Window.h"
