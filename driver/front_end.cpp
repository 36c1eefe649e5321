/*
 * Selects the running dialect by address, so its record must outlive its use.
 */
#include "driver/front_end.h"

const FrontEnd* frontEnd = nullptr;

void UseFrontEnd(const FrontEnd& front) {
    frontEnd = &front;
    searchReports = front.reports;
}
