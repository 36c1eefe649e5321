#include "tablebase/egtb.h"

int egtbAvailable = 0;
