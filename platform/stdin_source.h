// The raw standard input below the line reader (stdin_lines.cpp): each
// variant of the platform layer provides these two.
#pragma once

// Reads what standard input holds, at most size bytes, into buffer; blocks
// while it holds nothing. Returns the count, 0 at the end of input or on a
// read error.
int ReadStdinBytes(char* buffer, int size);
// 1 when ReadStdinBytes would not block.
int StdinReadable();
