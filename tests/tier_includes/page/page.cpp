#include "page.h"

#include <vector>

#include "low/low.h"
#include "other/other.h"
