// The only code that knows it runs on Linux.
#pragma once

#include <cstdint>

// Monotonic milliseconds.
uint32_t TickCount();
// Calendar seconds since 1970.
int64_t CalendarSeconds();
// Milliseconds of processor time used by the process.
uint32_t ProcessMilliseconds();
// Creates a directory; a failure (it exists) is ignored.
void MakeDirectory(const char* path);

void IgnoreInterrupt();
void MakeOutputUnbuffered();
// 1 when a whole line, or the end of input, can be read from standard input
// without blocking.
int StdinLinePending();
// Reads one line of at most size - 1 characters, the line feed included
// when it fits (a longer line is read in pieces). Returns 0 at the end of
// input or on a read error, 1 otherwise.
int StdinReadLine(char* buffer, int size, int mayBlock);
