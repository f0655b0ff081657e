#include "other/other.h"
