// The lines read from standard input that wait to be handled, first in,
// first out. A search's poll reads every line that waits on standard input
// into the queue and handles from its head what may be handled during a
// search; a line that needs the search gone stays at the head, with the
// lines after it, until the main loop takes them in order.
#pragma once

// Lines held at once; with the queue full, further lines stay unread on
// standard input until there is room again.
constexpr int INPUT_QUEUE_LINES = 64;
// Room for the longest line any dialect takes whole, with its line feed.
constexpr int INPUT_QUEUE_LINE_SIZE = 16384;

// The longest line taken whole; lineSize - 1 at the most. A longer line is
// cut into pieces (cutLongLines) or dropped whole, with a note in the log
// and the front end's note for the user (lineDropped, given the longest).
struct LineRule {
    int lineSize;
    int cutLongLines;
    void (*lineDropped)(int longest);
};

// Reads, without blocking, every line that waits on standard input while
// the queue has room; returns the number of lines it queued.
int FillInputQueue(const LineRule& rule);
// Reads one line, blocking, when the queue is empty. 0 when the input has
// ended and no line waits.
int AwaitInputLine(const LineRule& rule);
// The line at the head (with its line feed), or null when none waits.
const char* InputQueueHead();
void DropInputQueueHead();
// Puts the line dropped last back at the head (a command that must wait for
// the search to end); nothing may have been read since it was dropped.
void ReturnToInputQueue();
// 1 once standard input has ended.
int InputEnded();
