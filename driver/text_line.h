// A line of output built piece by piece in a fixed buffer.
#pragma once

// Appends the formatted text at *length in line (size bytes), never past
// its end: what does not fit is left out.
void AppendText(char* line, int size, int* length, const char* format, ...) __attribute__((format(printf, 4, 5)));
