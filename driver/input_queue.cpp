/*
 * Keeps input lines in a fixed ring of slots. Reading adds at the tail, head plus count, and
 * handling removes at the head; both wrap round. Filling stops when no line is pending, while
 * awaiting blocks until a line is queued or input ends. Dropping a line moves only the indices,
 * which lets it be put back while its slot has not been overwritten.
 */
#include "driver/input_queue.h"

#include <cstring>

#include "driver/settings.h"
#include "platform/platform.h"

namespace {

static_assert(INPUT_QUEUE_LINE_SIZE - 1 <= STDIN_PIECE_LIMIT);

struct InputQueue {
    char lines[INPUT_QUEUE_LINES][INPUT_QUEUE_LINE_SIZE];
    int head;
    int count;
    bool ended;
};

InputQueue queue;

bool EndsLine(const char* piece) {
    const size_t length = std::strlen(piece);
    return length > 0 && piece[length - 1] == '\n';
}

constexpr int LONGEST_LINE = INPUT_QUEUE_LINE_SIZE - 1;

// One line into slot; 0 at the end of input, -1 for a line that was too
// long and dropped whole.
int ReadInto(char* slot, void (*lineDropped)(int longest)) {
    if (!StdinReadLine(slot, INPUT_QUEUE_LINE_SIZE)) return 0;
    // A full slot without a line feed holds a cut line; 16383 characters ending in one are still
    // whole.
    if (static_cast<int>(std::strlen(slot)) < LONGEST_LINE || EndsLine(slot)) return 1;
    // The rest of the line is read over the same slot until its line feed; if input ends first,
    // nothing is queued or reported.
    do {
        if (!StdinReadLine(slot, INPUT_QUEUE_LINE_SIZE)) return 0;
    } while (!EndsLine(slot));
    LogPrintf("> Received a line longer than %d characters, dropped\n", LONGEST_LINE);
    lineDropped(LONGEST_LINE);
    return -1;
}

// Reads one line to the tail; 1 when one was queued.
int ReadToTail(void (*lineDropped)(int longest)) {
    // With head 62 and count 3 the tail is slot 1.
    char* slot = queue.lines[(queue.head + queue.count) % INPUT_QUEUE_LINES];
    const int result = ReadInto(slot, lineDropped);
    if (result == 0) queue.ended = true;
    if (result <= 0) return 0;
    ++queue.count;
    return 1;
}

}  // namespace

int FillInputQueue(void (*lineDropped)(int longest)) {
    int queued = 0;
    while (queue.count < INPUT_QUEUE_LINES && !queue.ended && StdinLinePending(LONGEST_LINE)) {
        queued += ReadToTail(lineDropped);
    }
    return queued;
}

int AwaitInputLine(void (*lineDropped)(int longest)) {
    while (queue.count == 0 && !queue.ended) ReadToTail(lineDropped);
    return queue.count > 0;
}

const char* InputQueueHead() { return queue.count > 0 ? queue.lines[queue.head] : nullptr; }

void DropInputQueueHead() {
    if (queue.count == 0) return;
    queue.head = (queue.head + 1) % INPUT_QUEUE_LINES;
    --queue.count;
}

void ReturnToInputQueue() {
    // Adding the ring size before subtracting keeps the index from going negative: head 0 becomes
    // 63.
    queue.head = (queue.head + INPUT_QUEUE_LINES - 1) % INPUT_QUEUE_LINES;
    ++queue.count;
}

int InputEnded() { return queue.ended && queue.count == 0; }
