/*
 * Keeps the current command line and its first word in shared buffers, and cuts a line in place
 * into words for the argument readers.
 */
#include "uci/input.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char SEPARATORS[] = " \t\r\n";

}  // namespace

char uciLine[UCI_LINE_SIZE];
char uciCommandWord[UCI_WORD_SIZE];

int TakeUciLine(const char* line) {
    std::snprintf(uciLine, sizeof uciLine, "%s", line);
    char word[UCI_WORD_SIZE];
    // A blank line returns 0 with uciLine already replaced but uciCommandWord still holding the
    // earlier word.
    if (std::sscanf(uciLine, "%255s", word) != 1) return 0;
    std::snprintf(uciCommandWord, sizeof uciCommandWord, "%s", word);
    return 1;
}

char* Tokens::Next() { return strtok_r(nullptr, SEPARATORS, &saved); }

Tokens ArgumentTokens(char* line) {
    Tokens tokens;
    strtok_r(line, SEPARATORS, &tokens.saved);
    return tokens;
}
