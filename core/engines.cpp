#include "core/engines.h"
