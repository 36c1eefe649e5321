// The protocol dialect that runs: how its lines are read, what it does with
// them, and how it shows the search. The core calls the dialect through
// this record only; the dialect reads the commands and prints the answers.
#pragma once

#include "driver/input_queue.h"
#include "search/report.h"
#include "search/types.h"

// Why a search waits for a command: analysis of a position without a legal
// move, pondering or analysis at the deepest iteration, or an infinite or
// ponder search that has ended before the front end's stop or hit.
enum SearchWait { WAIT_NO_LEGAL_MOVE, WAIT_DEEPEST_ITERATION, WAIT_FOR_STOP };

struct FrontEnd {
    // The note for the user on a line too long to take (see input_queue.h).
    void (*lineDropped)(int longest);
    // A line holding a command word (its line feed kept). deferred: a
    // search put it off, and it is carried out now that the search has
    // unwound (not put off again).
    void (*handleLine)(const char* line, int deferred);
    // The engine is on move, or analyses: its turn of the main loop.
    void (*takeTurn)();
    // Standard input has ended: the dialect's way to quit.
    void (*endOfInput)();
    // A search for a move starts on the game position.
    void (*searchStarts)();
    // The search waits for a command, for the reason given; called before
    // every blocking read of the wait.
    void (*awaitCommand)(SearchWait reason);
    // A note for the user that no command asked for (a refused setting).
    void (*tellUser)(const char* text);
    // An iteration of the main thread ended with score.
    void (*iterationDone)(int score);
    SearchReports reports;
};

extern const FrontEnd* frontEnd;

// From now on the run speaks front end's dialect; the search reports to it.
void UseFrontEnd(const FrontEnd& front);
