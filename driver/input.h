// Command input and dispatch.
#pragma once

// Lines are read in pieces of at most INPUT_WORD_WIDTH characters; INPUT_WORD
// is the scanf conversion of one word of such a line ("%255s").
#define INPUT_WORD_WIDTH 255
#define INPUT_STRINGIFY(text) #text
#define INPUT_WORD_FORMAT(width) "%" INPUT_STRINGIFY(width) "s"
#define INPUT_WORD INPUT_WORD_FORMAT(INPUT_WORD_WIDTH)
constexpr int INPUT_LINE_SIZE = INPUT_WORD_WIDTH + 1;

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
// The text of inputLine after the command word and its blanks, without the
// blanks and line end at its end ("" when there is none).
const char* CommandArgument();
// 1 with *value set when text is a whole decimal integer in the int range.
int ParseInteger(const char* text, int* value);
// Answers the command in inputLine with "Error (reason): LINE", to the log
// and to standard output.
void RefuseCommand(const char* reason);
// The search's poll: reads and dispatches one waiting line, if any; none
// while a command waits for the search to end.
void PollCommandInput();
// "quit": frees the tables, closes the log, shuts the tablebases down, exits 0.
[[noreturn]] void QuitEngine();
