// Standard input on Windows (stdin_source.h): a thread of its own reads it
// into a ring buffer, and the engine takes its bytes from there, so that
// the pending test never blocks and never reads. PeekNamedPipe, which would
// tell what a pipe holds, fails on the pipes that wine gives a Windows
// program, and a console would need a test of its own; the thread serves
// pipes, files and consoles alike. The bytes are passed on as they came:
// the front ends read a "\r" before a line's "\n" as the blank it is.
#include <windows.h>

#include "platform/platform.h"
#include "platform/stdin_source.h"

namespace {

constexpr int RING_SIZE = 1 << 16;
constexpr int CHUNK_SIZE = 4096;

// What the reader thread has read and the engine has not taken yet. The
// lock and the condition need no destruction, so the process may end while
// the thread waits in a read.
SRWLOCK ringLock = SRWLOCK_INIT;
CONDITION_VARIABLE ringChanged = CONDITION_VARIABLE_INIT;
char ring[RING_SIZE];
int ringStart = 0;
int ringCount = 0;
bool inputEnded = false;

// Puts length bytes into the ring, waiting for room while it is full.
void PutInRing(const char* bytes, int length) {
    AcquireSRWLockExclusive(&ringLock);
    while (length > 0) {
        while (ringCount == RING_SIZE) SleepConditionVariableSRW(&ringChanged, &ringLock, INFINITE, 0);
        const int end = (ringStart + ringCount) % RING_SIZE;
        int piece = RING_SIZE - ringCount;
        if (piece > RING_SIZE - end) piece = RING_SIZE - end;
        if (piece > length) piece = length;
        CopyMemory(ring + end, bytes, piece);
        ringCount += piece;
        bytes += piece;
        length -= piece;
        WakeAllConditionVariable(&ringChanged);
    }
    ReleaseSRWLockExclusive(&ringLock);
}

void EndInput() {
    AcquireSRWLockExclusive(&ringLock);
    inputEnded = true;
    ReleaseSRWLockExclusive(&ringLock);
    WakeAllConditionVariable(&ringChanged);
}

// A console gives its keys only (window and mouse events are left out), and
// what was typed before the engine started is dropped.
void SetUpConsole(HANDLE input) {
    DWORD mode;
    if (!GetConsoleMode(input, &mode)) return;
    SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    FlushConsoleInputBuffer(input);
}

DWORD WINAPI ReadStandardInput(void*) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    SetUpConsole(input);
    char chunk[CHUNK_SIZE];
    DWORD got = 0;
    while (ReadFile(input, chunk, CHUNK_SIZE, &got, nullptr) && got > 0) PutInRing(chunk, static_cast<int>(got));
    EndInput();
    return 0;
}

// Starts the reader at the first use; false when no thread can be had
// (then input reads as ended).
bool ReaderStarted() {
    static const bool started = [] {
        HANDLE thread = CreateThread(nullptr, 0, ReadStandardInput, nullptr, 0, nullptr);
        if (thread == nullptr) return false;
        CloseHandle(thread);
        return true;
    }();
    return started;
}

}  // namespace

int ReadStdinBytes(char* buffer, int size) {
    if (!ReaderStarted()) return 0;
    AcquireSRWLockExclusive(&ringLock);
    while (ringCount == 0 && !inputEnded) SleepConditionVariableSRW(&ringChanged, &ringLock, INFINITE, 0);
    int taken = 0;
    while (taken < size && ringCount > 0) {
        int piece = RING_SIZE - ringStart;
        if (piece > ringCount) piece = ringCount;
        if (piece > size - taken) piece = size - taken;
        CopyMemory(buffer + taken, ring + ringStart, piece);
        ringStart = (ringStart + piece) % RING_SIZE;
        ringCount -= piece;
        taken += piece;
    }
    ReleaseSRWLockExclusive(&ringLock);
    WakeAllConditionVariable(&ringChanged);
    return taken;
}

int StdinReadable() {
    if (!ReaderStarted()) return 1;
    AcquireSRWLockShared(&ringLock);
    const int readable = ringCount > 0 || inputEnded;
    ReleaseSRWLockShared(&ringLock);
    return readable;
}
