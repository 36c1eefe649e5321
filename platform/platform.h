// The only code that knows it runs on Linux.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for any file path the engine forms.
constexpr int PATH_SIZE = 4096;

// Monotonic milliseconds (wraps like a 32-bit tick counter).
uint32_t TickCount();
// Calendar seconds since 1970.
int64_t CalendarSeconds();
// Milliseconds of processor time used by the process.
uint32_t ProcessMilliseconds();
// Creates a directory; a failure (for instance because it exists) is ignored.
void MakeDirectory(const char* path);
// Creates a directory and the missing ones above it; failures are ignored.
void MakeDirectories(const char* path);
// 1 when path names a regular file this process may read.
int FileReadable(const char* path);
// The base folder of per-user settings: $XDG_CONFIG_HOME when it is an
// absolute path, otherwise .config in the home folder ($HOME, or the
// password database's entry). Returns 0, with an empty folder, when there
// is no home folder or the path does not fit.
int UserConfigFolder(char folder[PATH_SIZE]);
// 1 when path names an existing directory.
int IsDirectory(const char* path);

void IgnoreInterrupt();
void MakeOutputUnbuffered();
int StdinIsTerminal();
// The longest line piece the readers below take.
constexpr int STDIN_PIECE_LIMIT = 32767;
// 1 when a whole line, or a piece of maxLength characters, or the end of
// input can be read from standard input without blocking; never blocks and
// consumes nothing the reader would miss.
int StdinLinePending(int maxLength);
// Reads one line of at most size - 1 characters (size - 1 at most
// STDIN_PIECE_LIMIT) into buffer, with its line feed when that fits (a
// longer line is read in pieces). Blocks until a line or the end of input
// arrives. Returns 0 at the end of input or on a read error, 1 otherwise.
int StdinReadLine(char* buffer, int size);

// The most threads the process can run at once, the main one included; 0
// when the platform sets no limit of its own.
int ThreadLimit();

// Zero-filled memory for a large table, or null. It starts on a 2 MB
// boundary and is offered to the kernel for huge pages, so that random
// probes over the table seldom miss the address-translation cache.
void* AllocateTableMemory(size_t bytes);
// Releases memory from AllocateTableMemory (bytes as allocated); null is ignored.
void FreeTableMemory(void* memory, size_t bytes);
