// The xboard commands that change the game, and what the dialect says when
// a game ends.
#pragma once

void HandleNew();
// A new game of the variant: standard chess (0) or Chess960 (1).
void HandleVariant(int chess960Game);
void HandleSetboard();
// deferred: a search put the move off, and it is carried out now.
void HandleMove(int deferred);
// "undo": one ply back, and the engine plays neither side.
void HandleUndo();
// "remove": two plies back (the user retracts a move), and the engine
// plays the same side.
void HandleRemove();
void HandleResult();
void HandlePerft();
void HandleEval();

// The hello kibitz of a new game, for chess servers.
void GreetOpponent();
// After the engine's own move.
void AnnounceGameEnd(int score);
void ApplyResignRule(int score);
// The engine has no legal move.
void AnnounceNoMove();
