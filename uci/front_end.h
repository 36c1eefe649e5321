// The UCI dialect as the core sees it.
#pragma once

#include "driver/front_end.h"

const FrontEnd& UciFrontEnd();
