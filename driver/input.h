// Command input and dispatch.
#pragma once

// Lines are read in pieces of at most INPUT_WORD_WIDTH characters; INPUT_WORD
// is the scanf conversion of one word of such a line ("%255s").
#define INPUT_WORD_WIDTH 255
#define INPUT_STRINGIFY(text) #text
#define INPUT_WORD_FORMAT(width) "%" INPUT_STRINGIFY(width) "s"
#define INPUT_WORD INPUT_WORD_FORMAT(INPUT_WORD_WIDTH)
constexpr int INPUT_LINE_SIZE = INPUT_WORD_WIDTH + 1;

// UCI lines hold whole games ("position startpos moves ..."), so they are
// read whole up to this size; a longer one is dropped.
constexpr int UCI_LINE_SIZE = 16384;

extern char inputLine[INPUT_LINE_SIZE];
extern char uciLine[UCI_LINE_SIZE];
extern char commandWord[INPUT_LINE_SIZE];
// The first command was "uci": the rest of the run speaks UCI.
extern int bUciMode;

void SetupConsole();
// Non-zero when a line can be read without blocking.
int InputPending();
// 1 when a line with a command word was read (into uciLine in UCI mode,
// else inputLine), 0 when nothing was read or the line was empty or too
// long, -1 at the end of input.
int ReadLine(int mayBlock);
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
// Reads one line, blocking, and dispatches it.
void ReadAndDispatch();
// The search's poll: reads and dispatches one waiting line, if any; none
// while a command waits for the search to end.
void PollCommandInput();
// "quit": frees the tables, closes the log, shuts the tablebases down, exits 0.
[[noreturn]] void QuitEngine();
