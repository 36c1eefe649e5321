#include "xboard/input.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/engine_state.h"
#include "driver/settings.h"

int bPost = 1;
int bXboardMode = 0;
char inputLine[INPUT_LINE_SIZE];
char commandWord[INPUT_LINE_SIZE];

int TakeCommandLine(const char* line) {
    std::snprintf(inputLine, sizeof inputLine, "%s", line);
    char word[INPUT_LINE_SIZE];
    if (std::sscanf(inputLine, INPUT_WORD, word) != 1) return 0;
    std::snprintf(commandWord, sizeof commandWord, "%s", word);
    return 1;
}

void ShowPrompt() {
    if (bXboardMode) return;
    std::printf("> ");
    std::fflush(stdout);
}

const char* CommandArgument() {
    static char argument[INPUT_LINE_SIZE];
    const char* text = inputLine + std::strspn(inputLine, " \t");
    text += std::strcspn(text, " \t\r\n");
    text += std::strspn(text, " \t");
    std::snprintf(argument, sizeof argument, "%s", text);
    size_t length = std::strlen(argument);
    while (length > 0 && std::strchr(" \t\r\n", argument[length - 1]) != nullptr) argument[--length] = 0;
    return argument;
}

int ParseInteger(const char* text, int* value) {
    // strtol alone would also take leading blanks and an empty text.
    const char* digits = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return 0;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (*end != 0 || errno == ERANGE || number < INT_MIN || number > INT_MAX) return 0;
    *value = static_cast<int>(number);
    return 1;
}

void RefuseCommand(const char* reason) {
    const int length = static_cast<int>(std::strcspn(inputLine, "\r\n"));
    Announce("Error (%s): %.*s\n", reason, length, inputLine);
}

void NotHandledWhileBusy() {
    Announce("%s command not handled while engine is %s\n", commandWord,
             nEngineMode == ENGINE_ANALYZING ? "analyzing" : "thinking");
}
