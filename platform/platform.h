// The only code that knows which system it runs on: Linux (platform.cpp),
// Windows (windows/) or a browser (web/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Room for any file path the engine forms.
constexpr int PATH_SIZE = 4096;

// How the system writes paths, and the names the engine gives its folders.
#ifdef _WIN32
constexpr char PATH_SEPARATOR = '\\';
constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
constexpr char NULL_DEVICE[] = "NUL";
constexpr char USER_FOLDER_NAME[] = "Belvane";
// The user's folder as the help names it, and where the help sends the reader.
constexpr char USER_FOLDER_TEXT[] = "%APPDATA%\\Belvane";
constexpr char MANUAL_TEXT[] = "README-windows.txt";
#else
constexpr char PATH_SEPARATOR = '/';
constexpr bool IsPathSeparator(char c) { return c == '/'; }
constexpr char NULL_DEVICE[] = "/dev/null";
constexpr char USER_FOLDER_NAME[] = "belvane";
constexpr char USER_FOLDER_TEXT[] = "$XDG_CONFIG_HOME/belvane (by default ~/.config/belvane)";
constexpr char MANUAL_TEXT[] = "belvane(6)";
#endif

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
// password database's entry); on Windows %APPDATA%. Returns 0, with an
// empty folder, when there is no such folder or the path does not fit.
int UserConfigFolder(char folder[PATH_SIZE]);
// 1 when path names an existing directory.
int IsDirectory(const char* path);
// The installed engine's data folder (its books and default settings) and
// its administrator's settings folder: on Linux the folders the build
// names (built); on Windows the folder of the program itself and
// %ProgramData%\Belvane.
const char* InstalledDataFolder(const char* built);
const char* InstalledAdminFolder(const char* built);

// The length of the first folder of a list of Syzygy folders. On Linux they
// are separated by ":"; on Windows by ";", or by a ":" that is not a drive
// letter's (the "C:" that starts a folder), so that both
// "C:\tb\syzygy;D:\more" and "C:\tb\syzygy:D:\more" name two folders.
size_t FolderListItemLength(const char* list);
// The folders of such a list, in order, without empty pieces.
std::vector<std::string> SyzygyFolderList(const char* list);

// A private folder that shows a library only the files put in it, under
// their names. On Linux a temporary folder of symbolic links; on Windows,
// where an ordinary user may not make symbolic links, a name that the
// library's file opening (windows/fathom_files.h) resolves in memory.
// MakeFileView makes one, its name starting with name; 0 when it cannot.
int MakeFileView(const char* name, std::string* folder);
int FileViewHas(const std::string& folder, const std::string& name);
// Shows the file at path in the folder as name; 0 when it cannot.
int AddToFileView(const std::string& folder, const std::string& name, const std::string& path);
// EmptyFileView takes every file out of the folder; RemoveFileView then
// removes the folder itself.
void EmptyFileView(const std::string& folder);
void RemoveFileView(const std::string& folder);

void IgnoreInterrupt();
void MakeOutputUnbuffered();
// Each line written to file reaches the file at once: line buffering, or no
// buffering on Windows, whose C library has no line buffering.
void MakeLineBuffered(FILE* file);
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
