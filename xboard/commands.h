// The xboard command table.
#pragma once

// Handles the command in inputLine, whose first word is commandWord.
void HandleCommand();
// Answers the pings that came while the engine thought on its move.
void AnswerPendingPings();
