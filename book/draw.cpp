// The probe's random number: the process clock seeds the standard generator.
#include <cstdlib>

#include "book/book.h"
#include "book/probe.h"
#include "platform/platform.h"

uint32_t DrawBookRandom() {
    uint32_t first = ProcessMilliseconds();
    ProcessMilliseconds();
    uint32_t third = ProcessMilliseconds();
    std::srand(third);
    return static_cast<uint32_t>(std::rand()) + first;
}

void BookProbe() { ProbeBookWithRandom(DrawBookRandom()); }
