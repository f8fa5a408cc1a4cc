#include "core/run_sequencer.h"
