// Command input: the lines of the input queue handed to the front end that
// runs, and the search's poll.
#pragma once

#include "driver/input_queue.h"

void SetupConsole();
// Takes the line at the head of the input queue and hands it to the front
// end when it holds a command word, with whether it was put off (which
// clears bDeferredCommand).
void HandleQueuedLine();
// Puts the command just taken off until the running search has unwound:
// stop (MoveNow or AbortSearch) stops the search, and the line goes back
// to the head of the queue for the main loop.
void DeferCommand(void (*stop)());
// Puts the command just taken back at the head of the queue, to be handled
// after the search, without stopping it; the lines after it wait too.
void HoldCommand();
// Handles the line at the head of the input queue, reading one first,
// blocking, when none waits.
void ReadAndDispatch();
// The search's poll: reads every waiting line into the input queue and
// handles them in order, until one must wait for the search to end or the
// search is being stopped.
void PollCommandInput();
// 1 with *value set when text is a whole decimal integer in the int range.
int ParseInteger(const char* text, int* value);
// Frees the tables, closes the log, shuts the tablebases down, exits 0.
[[noreturn]] void QuitEngine();
