// The UCI dialect's reading of a command line.
#pragma once

#include "driver/input_queue.h"

// UCI lines hold whole games ("position startpos moves ..."), so they are
// read whole up to this size; a longer one is dropped: a cut "position"
// command would set up another position.
constexpr int UCI_LINE_SIZE = INPUT_QUEUE_LINE_SIZE;
// The longest word kept of a command (the command word, an option's name).
constexpr int UCI_WORD_SIZE = 256;

// The command being handled, and its first word (cut to UCI_WORD_SIZE - 1
// characters).
extern char uciLine[UCI_LINE_SIZE];
extern char uciCommandWord[UCI_WORD_SIZE];

// Takes line as the command to handle; 1 when it holds a command word.
int TakeUciLine(const char* line);

// The words of a command line.
struct Tokens {
    char* saved = nullptr;
    char* Next();
};
// The tokens of line (which they cut up) after the command word.
Tokens ArgumentTokens(char* line);
