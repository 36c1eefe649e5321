// The xboard command table.
#pragma once

// Handles the command in inputLine, whose first word is commandWord;
// deferred: a search put it off, and it is carried out now.
void HandleCommand(int deferred);
// Answers the pings that came while the engine thought on its move.
void AnswerPendingPings();
