#include "top/Top.h"
#include "top/qt/Window.h"
