#include "base/Base.h"
#include "support/Helper.h"
#include "top/Top.h"
