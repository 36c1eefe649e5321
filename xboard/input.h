// The xboard dialect's reading of a command line.
#pragma once

#include "driver/input_queue.h"

// A line is taken whole, as the input queue reads it. The words read from
// it are kept to INPUT_WORD_WIDTH characters; INPUT_WORD is the scanf
// conversion of one word ("%255s").
#define INPUT_WORD_WIDTH 255
#define INPUT_STRINGIFY(text) #text
#define INPUT_WORD_FORMAT(width) "%" INPUT_STRINGIFY(width) "s"
#define INPUT_WORD INPUT_WORD_FORMAT(INPUT_WORD_WIDTH)
constexpr int INPUT_WORD_SIZE = INPUT_WORD_WIDTH + 1;
constexpr int INPUT_LINE_SIZE = INPUT_QUEUE_LINE_SIZE;

// "post" shows the thinking lines; "xboard" ends the prompts.
extern int bPost;
extern int bXboardMode;

// The command being handled, and its first word.
extern char inputLine[INPUT_LINE_SIZE];
extern char commandWord[INPUT_WORD_SIZE];

// Takes line as the command to handle; 1 when it holds a command word.
int TakeCommandLine(const char* line);
// The text of inputLine after the command word and its blanks, without the
// blanks and line end at its end ("" when there is none).
const char* CommandArgument();
// Answers the command in inputLine with "Error (reason): LINE", to the log
// and to standard output.
void RefuseCommand(const char* reason);
void NotHandledWhileBusy();
void ShowPrompt();
