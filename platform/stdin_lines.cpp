// The line reader of platform.h over the raw input of stdin_source.h.
#include <cstring>

#include "platform/platform.h"
#include "platform/stdin_source.h"

namespace {

// Standard input is read through this buffer only, so that lines which
// arrived together stay visible to the pending test.
constexpr int STDIN_BUFFER_SIZE = STDIN_PIECE_LIMIT + 1;
char stdinBuffer[STDIN_BUFFER_SIZE];
int bufferedStart = 0;
int bufferedEnd = 0;
bool stdinEnded = false;

int Buffered() { return bufferedEnd - bufferedStart; }

// Length of the next line piece in the buffer, or 0 when it is not complete.
int NextPieceLength(int maxLength) {
    const char* start = stdinBuffer + bufferedStart;
    int available = Buffered();
    int scan = available < maxLength ? available : maxLength;
    const void* lineFeed = std::memchr(start, '\n', static_cast<size_t>(scan));
    if (lineFeed != nullptr) return static_cast<int>(static_cast<const char*>(lineFeed) - start) + 1;
    if (available >= maxLength) return maxLength;
    if (stdinEnded) return available;
    return 0;
}

// One read of whatever standard input holds (blocking when it holds nothing).
void FillBuffer() {
    if (bufferedStart > 0) {
        std::memmove(stdinBuffer, stdinBuffer + bufferedStart, static_cast<size_t>(Buffered()));
        bufferedEnd -= bufferedStart;
        bufferedStart = 0;
    }
    const int got = ReadStdinBytes(stdinBuffer + bufferedEnd, STDIN_BUFFER_SIZE - bufferedEnd);
    if (got == 0) stdinEnded = true;
    else bufferedEnd += got;
}

}  // namespace

int StdinLinePending(int maxLength) {
    if (NextPieceLength(maxLength) > 0 || stdinEnded) return 1;
    if (!StdinReadable()) return 0;
    FillBuffer();
    return NextPieceLength(maxLength) > 0 || stdinEnded;
}

int StdinReadLine(char* buffer, int size) {
    int maxLength = size - 1;
    int length;
    while ((length = NextPieceLength(maxLength)) == 0) {
        if (stdinEnded) return 0;
        FillBuffer();
    }
    std::memcpy(buffer, stdinBuffer + bufferedStart, static_cast<size_t>(length));
    buffer[length] = 0;
    bufferedStart += length;
    return 1;
}
