// The lines read from standard input that wait to be handled, first in,
// first out. A search's poll reads every line that waits on standard input
// into the queue and handles from its head what may be handled during a
// search; a line that needs the search gone stays at the head, with the
// lines after it, until the main loop takes them in order.
#pragma once

// Lines held at once; with the queue full, further lines stay unread on
// standard input until there is room again.
constexpr int INPUT_QUEUE_LINES = 64;
// Room for the longest line taken whole, with its line feed: UCI lines hold
// whole games ("position startpos moves ..."). Both dialects take lines of
// up to INPUT_QUEUE_LINE_SIZE - 1 characters whole; a longer line is
// dropped whole (a cut line would run its rest as a command of its own),
// with a note in the log and the front end's note for the user
// (lineDropped, given the longest).
constexpr int INPUT_QUEUE_LINE_SIZE = 16384;

// Reads, without blocking, every line that waits on standard input while
// the queue has room; returns the number of lines it queued.
int FillInputQueue(void (*lineDropped)(int longest));
// Reads one line, blocking, when the queue is empty. 0 when the input has
// ended and no line waits.
int AwaitInputLine(void (*lineDropped)(int longest));
// The line at the head (with its line feed), or null when none waits.
const char* InputQueueHead();
void DropInputQueueHead();
// Puts the line dropped last back at the head (a command that must wait for
// the search to end); nothing may have been read since it was dropped.
void ReturnToInputQueue();
// 1 once standard input has ended.
int InputEnded();
