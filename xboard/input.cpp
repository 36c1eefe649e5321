/*
 * Keeps the command being handled in two shared buffers: TakeCommandLine fills them, and the
 * argument reader and the refusals work from them, so a line must be taken first.
 */
#include "xboard/input.h"

#include <cstdio>
#include <cstring>

#include "driver/engine_state.h"
#include "driver/settings.h"

int bPost = 1;
int bXboardMode = 0;
char inputLine[INPUT_LINE_SIZE];
char commandWord[INPUT_WORD_SIZE];

int TakeCommandLine(const char* line) {
    std::snprintf(inputLine, sizeof inputLine, "%s", line);
    char word[INPUT_WORD_SIZE];
    // A blank line returns 0 with inputLine already replaced, while commandWord keeps the previous
    // word.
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
    // Each call overwrites this buffer, so a caller that needs the text longer must copy it.
    static char argument[INPUT_LINE_SIZE];
    const char* text = inputLine + std::strspn(inputLine, " \t");
    text += std::strcspn(text, " \t\r\n");
    text += std::strspn(text, " \t");
    std::snprintf(argument, sizeof argument, "%s", text);
    size_t length = std::strlen(argument);
    while (length > 0 && std::strchr(" \t\r\n", argument[length - 1]) != nullptr) argument[--length] = 0;
    return argument;
}

void RefuseCommand(const char* reason) {
    const int length = static_cast<int>(std::strcspn(inputLine, "\r\n"));
    Announce("Error (%s): %.*s\n", reason, length, inputLine);
}

void NotHandledWhileBusy() {
    // Every mode but analysis is reported as "thinking", pondering included.
    Announce("%s command not handled while engine is %s\n", commandWord,
             nEngineMode == ENGINE_ANALYZING ? "analyzing" : "thinking");
}
