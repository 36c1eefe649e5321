// The game record: set-up, moves and the legal moves of the game position.
#pragma once

#include "board/fen.h"
#include "board/position.h"

// Start position, cleared history, search tables and per-game flags.
void NewGame(Position& position);
// A new game of standard chess (chess960Game 0) or of Chess960 (1) on
// gamePosition; the variant holds for the positions set up after it.
void NewGameOfVariant(int chess960Game);
// Records a move that MakeMove has just played on gamePosition. Returns 0
// when the game record is full (the move is then not recorded).
int RecordMove(Move& move);
void TakeBackMove();
// 1 when the game record has no room for another move.
int GameRecordFull();

// "eval": the static evaluation of the game position from White's point of
// view, or its tablebase score when the tables hold the position, as the
// line "static evaluation of FEN = SCORE, sig = KEY" (no line feed).
constexpr int EVALUATION_TEXT_SIZE = FEN_TEXT_SIZE + 64;
char* WriteEvaluation(char* text, int size);

// The number of legal moves of the game position's side to move.
int CountLegalMoves();
// A word is shaped like a move when it starts with two square names, either
// case ("e2e4", "E7E8Q", "e1d2+"): matching ignores what follows them.
bool IsMoveShaped(const char* word);
// The first legal move of the game position whose text starts word,
// ignoring case (list receives the legal moves); null when none does.
const Move* MatchMove(MoveList& list, const char* word);
// In a Chess960 game: word is "O-O" (king side) or "O-O-O" (queen side),
// a check or mate sign after it allowed. Always false in standard chess.
bool IsCastlingWord(const char* word);
// The legal castling that a castling word names (list receives the legal
// moves); null when it names none, or word is no castling word.
const Move* MatchCastlingWord(MoveList& list, const char* word);

constexpr int SETUP_UNREACHABLE = -2;

// What SetUpGame would answer for fen (0, -1 or SETUP_UNREACHABLE), the
// game and the material records left as they are.
int TryPosition(const char* fen);

// A new game from the position of fen, as "setboard" sets it up; returns
// 0, -1 when the text is rejected and the game is at the start position, or
// SETUP_UNREACHABLE when no game can reach the position (other than one
// king a side, a pawn on the first or last rank, or the side not to move in
// check) and the game is unchanged.
int SetUpGame(const char* fen);
// As SetUpGame, with the search's tables, history and killers kept: a UCI
// front end sends the whole game before every move ("position ... moves"),
// and "ucinewgame" starts a new one.
int SetUpGameKeepingTables(const char* fen);
