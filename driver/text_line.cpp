/*
 * Formats each piece at *length, which carries the line's end between calls.
 */
#include "driver/text_line.h"

#include <cstdarg>
#include <cstdio>

void AppendText(char* line, int size, int* length, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(line + *length, static_cast<size_t>(size - *length), format, arguments);
    va_end(arguments);
    if (written > 0) *length += written;
    // vsnprintf returns the uncut length: with size 8, 12 becomes 7, the final zero.
    if (*length >= size) *length = size - 1;
}
