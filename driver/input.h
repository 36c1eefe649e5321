// Command input and dispatch.
#pragma once

#include "driver/input_queue.h"

// Lines are read in pieces of at most INPUT_WORD_WIDTH characters; INPUT_WORD
// is the scanf conversion of one word of such a line ("%255s").
#define INPUT_WORD_WIDTH 255
#define INPUT_STRINGIFY(text) #text
#define INPUT_WORD_FORMAT(width) "%" INPUT_STRINGIFY(width) "s"
#define INPUT_WORD INPUT_WORD_FORMAT(INPUT_WORD_WIDTH)
constexpr int INPUT_LINE_SIZE = INPUT_WORD_WIDTH + 1;

// UCI lines hold whole games ("position startpos moves ..."), so they are
// read whole up to this size; a longer one is dropped.
constexpr int UCI_LINE_SIZE = INPUT_QUEUE_LINE_SIZE;

extern char inputLine[INPUT_LINE_SIZE];
extern char uciLine[UCI_LINE_SIZE];
extern char commandWord[INPUT_LINE_SIZE];
// The first command was "uci": the rest of the run speaks UCI.
extern int bUciMode;

void SetupConsole();
// Takes the line at the head of the input queue (into uciLine in UCI mode,
// else inputLine) and dispatches it when it holds a command word.
void HandleQueuedLine();
// Puts the command just taken off until the running search has unwound:
// the search stops with command, and the line goes back to the head of
// the queue for the main loop.
void DeferCommand(int command);
// Puts the command just taken back at the head of the queue, to be handled
// after the search, without stopping it; the lines after it wait too.
void HoldCommand();
// Answers the pings that came while the engine thought on its move.
void AnswerPendingPings();
void ShowPrompt();
// The xboard command table.
void HandleCommand();
// Hands commandWord to the dialect of the run; a first command "uci"
// chooses UCI.
void DispatchCommand();
void NotHandledWhileBusy();
// The text of inputLine after the command word and its blanks, without the
// blanks and line end at its end ("" when there is none).
const char* CommandArgument();
// 1 with *value set when text is a whole decimal integer in the int range.
int ParseInteger(const char* text, int* value);
// Answers the command in inputLine with "Error (reason): LINE", to the log
// and to standard output.
void RefuseCommand(const char* reason);
// Handles the line at the head of the input queue, reading one first,
// blocking, when none waits.
void ReadAndDispatch();
// The search's poll: reads every waiting line into the input queue and
// handles them in order, until one must wait for the search to end or the
// search is being stopped.
void PollCommandInput();
// "quit": frees the tables, closes the log, shuts the tablebases down, exits 0.
[[noreturn]] void QuitEngine();
