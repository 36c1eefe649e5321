// The debugging commands that testers type into any UCI engine, beside the
// protocol's own: "d" (the board, its FEN and key), "eval" (as xboard's
// eval), "go perft N" (the count below each move, then the total) and
// "bench [DEPTH [THREADS]]".
#pragma once

void ShowBoard();
void ShowEvaluation();
// The "go" being handled asks for perft: 1 once it has been answered, 0
// for any other "go".
int GoPerft();
void Bench();
