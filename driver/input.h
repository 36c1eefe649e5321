// Command input and dispatch.
#pragma once

constexpr int INPUT_LINE_SIZE = 256;

extern char inputLine[INPUT_LINE_SIZE];
extern char commandWord[INPUT_LINE_SIZE];

void SetupConsole();
// Non-zero when a line can be read without blocking.
int InputPending();
// 1 when a line with a command word was read, 0 when nothing was read or
// the line was empty, -1 at the end of input.
int ReadLine(int mayBlock);
void ShowPrompt();
void HandleCommand();
void NotHandledWhileBusy();
// The search's poll: reads and dispatches one waiting line, if any.
void PollCommandInput();
// "quit": frees the tables, closes the log, shuts the tablebases down, exits 0.
[[noreturn]] void QuitEngine();
