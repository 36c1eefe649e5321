// The game record: a starting position and the moves played from it, with
// the rules, SAN, game ends and PGN from chessops. Chess960 games castle by
// the king's move onto its rook; standard ones by its two-square step.
import { Chess, castlingSide, normalizeMove } from 'chessops/chess';
import { INITIAL_FEN, makeFen, parseFen } from 'chessops/fen';
import { makeSanAndPlay, makeSanVariation, parseSan } from 'chessops/san';
import { SquareSet } from 'chessops/squareSet';
import { makeSquare, makeUci, parseUci, squareFile, squareRank } from 'chessops/util';
import { ChildNode, defaultGame, makePgn, parsePgn, startingPosition } from 'chessops/pgn';

const REPETITIONS_FOR_DRAW = 3;
const HALFMOVES_FOR_DRAW = 100;
const KING_FILE = 4;
const ROOK_FILES = [0, 7];

// What is wrong, by chessops' error codes.
const FEN_ERRORS = {
  ERR_FEN: 'this is not a FEN',
  ERR_BOARD: 'the board must be eight ranks of pieces (KQRBNP, kqrbnp) and digits, separated by "/"',
  ERR_TURN: 'the side to move must be "w" or "b"',
  ERR_CASTLING: 'the castling rights must be "-", letters of KQkq or the rooks\' files (HAha)',
  ERR_EP_SQUARE: 'the en passant square must be "-" or a square on the 3rd or 6th rank',
  ERR_HALFMOVES: 'the halfmove clock must be a number',
  ERR_FULLMOVES: 'the move number must be a number',
  ERR_EMPTY: 'the board is empty',
  ERR_KINGS: 'each side needs exactly one king',
  ERR_OPPOSITE_CHECK: 'the side that is not to move is in check',
  ERR_PAWNS_ON_BACKRANK: 'no pawn can stand on the first or last rank',
};

// The position of a FEN, or the reason it is refused.
export function positionFromFen(fen) {
  const setup = parseFen(fen.trim());
  if (setup.isErr) return { error: `Invalid FEN: ${FEN_ERRORS[setup.error.message] ?? setup.error.message}.` };
  const position = Chess.fromSetup(setup.value);
  if (position.isErr) {
    return { error: `Impossible position: ${FEN_ERRORS[position.error.message] ?? position.error.message}.` };
  }
  return { position: position.value };
}

export function fenOf(position) {
  return makeFen(position.toSetup());
}

// The key of a position for repetitions and for the tables that belong to
// a position (analysis, evaluations, openings): the FEN without the
// move counters.
export function positionKey(position) {
  return fenOf(position).split(' ').slice(0, 4).join(' ');
}

// True when a castling right needs Chess960's rules: its king or rook
// stands off the standard start's squares.
export function needsChess960(position) {
  for (const color of ['white', 'black']) {
    for (const side of ['a', 'h']) {
      const rook = position.castles.rook[color][side];
      if (rook === undefined) continue;
      const king = position.board.kingOf(color);
      if (squareFile(king) !== KING_FILE || !ROOK_FILES.includes(squareFile(rook))) return true;
    }
  }
  return false;
}

// A move in UCI: castling as the king's two-square step, or in Chess960
// as the king's move onto its rook.
export function engineUci(position, move, chess960 = false) {
  const side = castlingSide(position, move);
  if (!side || chess960) return makeUci(move);
  const to = squareRank(move.from) * 8 + (side === 'h' ? 6 : 2);
  return makeSquare(move.from) + makeSquare(to);
}

// A move typed by a player, in SAN ("Nf3", "O-O") or UCI ("g1f3"), or null.
export function parseTypedMove(position, text) {
  const typed = text.trim().replace(/[+#!?]+$/, '');
  if (!typed) return null;
  const san = parseSan(position, typed.replace(/0/g, 'O'));
  if (san && position.isLegal(san)) return san;
  const uci = parseUci(typed.toLowerCase());
  if (!uci) return null;
  const move = normalizeMove(position, uci);
  return position.isLegal(move) ? move : null;
}

// A line of play in UCI as numbered SAN from position.
export function sanVariation(position, uciMoves) {
  const line = position.clone();
  const moves = uciMoves.map((uci) => {
    const move = normalizeMove(line, parseUci(uci));
    line.play(move);
    return move;
  });
  return makeSanVariation(position, moves);
}

// How a finished position ends the game: checkmate and stalemate always;
// the draw rules (kind 'rule') end a game but are only information in analysis.
function positionEnd(position, repeated) {
  if (position.isCheckmate()) {
    const winner = position.turn === 'white' ? 'Black' : 'White';
    return { result: winner === 'White' ? '1-0' : '0-1', reason: `Checkmate. ${winner} wins.`, kind: 'mate' };
  }
  if (position.isStalemate()) return { result: '1/2-1/2', reason: 'Stalemate. The game is drawn.', kind: 'stalemate' };
  if (position.isInsufficientMaterial()) {
    return { result: '1/2-1/2', reason: 'Draw by insufficient material.', kind: 'rule' };
  }
  if (repeated >= REPETITIONS_FOR_DRAW) {
    return { result: '1/2-1/2', reason: 'Draw by threefold repetition.', kind: 'rule' };
  }
  if (position.halfmoves >= HALFMOVES_FOR_DRAW) {
    return { result: '1/2-1/2', reason: 'Draw by the fifty-move rule.', kind: 'rule' };
  }
  return null;
}

export class Game {
  // chess960: the game castles by Chess960's rules (a FEN that needs them
  // turns it on by itself).
  constructor(fen = INITIAL_FEN, { chess960 = false } = {}) {
    const { position } = positionFromFen(fen);
    this.startFen = fenOf(position);
    this.chess960 = chess960 || needsChess960(position);
    this.moves = []; // { uci, san }
    this.outcome = null; // a result the board does not show: resignation, time, agreement
  }

  isStandardStart() {
    return this.startFen === INITIAL_FEN && !this.chess960;
  }

  startPosition() {
    return positionFromFen(this.startFen).position;
  }

  // The position after the first plies moves (all by default), and the
  // repetition count of the last position.
  replay(plies = this.moves.length) {
    const position = this.startPosition();
    const seen = new Map([[positionKey(position), 1]]);
    let repeated = 1;
    for (const { uci } of this.moves.slice(0, plies)) {
      position.play(normalizeMove(position, parseUci(uci)));
      const key = positionKey(position);
      repeated = (seen.get(key) ?? 0) + 1;
      seen.set(key, repeated);
    }
    return { position, repeated };
  }

  position(plies = this.moves.length) {
    return this.replay(plies).position;
  }

  // Every position of the game, the start first.
  positions() {
    const position = this.startPosition();
    const all = [position.clone()];
    for (const { uci } of this.moves) {
      position.play(normalizeMove(position, parseUci(uci)));
      all.push(position.clone());
    }
    return all;
  }

  // Plays a legal move (a chessops move or UCI text) after the first plies
  // moves (all by default), dropping the moves after them when it differs
  // from the next one; false when illegal.
  play(move, plies = this.moves.length) {
    const position = this.position(plies);
    const parsed = typeof move === 'string' ? parseUci(move) : move;
    if (!parsed) return false;
    const normal = normalizeMove(position, parsed);
    if (!position.isLegal(normal)) return false;
    const uci = engineUci(position, normal, this.chess960);
    if (this.moves[plies]?.uci === uci) return true;
    this.moves.splice(plies);
    this.outcome = null;
    const san = makeSanAndPlay(position, normal);
    this.moves.push({ uci, san });
    return true;
  }

  takeBack(plies) {
    this.moves.splice(Math.max(0, this.moves.length - plies));
    this.outcome = null;
  }

  // Ends the game with a result the board does not show.
  finish(result, reason) {
    this.outcome = { result, reason, kind: 'declared' };
  }

  // The end of the game after plies moves: { result, reason, kind } or
  // null while it goes on.
  end(plies = this.moves.length) {
    if (plies === this.moves.length && this.outcome) return this.outcome;
    const { position, repeated } = this.replay(plies);
    return positionEnd(position, repeated);
  }

  // The move number and side of the ply that follows the first plies moves.
  moveNumber(plies) {
    const start = this.startPosition();
    const offset = start.turn === 'white' ? 0 : 1;
    return { number: start.fullmoves + Math.floor((plies + offset) / 2), white: (plies + offset) % 2 === 0 };
  }

  // The UCI "position" command of the game after plies moves. An engine
  // without Chess960 (uciChess960 false) gets a Chess960 game's position
  // alone, without its castling rights, which it could not read.
  positionCommand(plies = this.moves.length, uciChess960 = true) {
    if (this.chess960 && !uciChess960) {
      const setup = this.position(plies).toSetup();
      setup.castlingRights = SquareSet.empty();
      return `position fen ${makeFen(setup)}`;
    }
    const start = this.isStandardStart() ? 'startpos' : `fen ${this.startFen}`;
    const moves = this.moves.slice(0, plies).map((move) => move.uci).join(' ');
    return moves ? `position ${start} moves ${moves}` : `position ${start}`;
  }

  pgn(white, black, date = new Date()) {
    const game = defaultGame();
    const end = this.end();
    game.headers.set('Event', 'Casual game');
    game.headers.set('Site', 'Belvane in the browser');
    game.headers.set('Date', date.toISOString().slice(0, 10).replaceAll('-', '.'));
    game.headers.set('White', white);
    game.headers.set('Black', black);
    game.headers.set('Result', end ? end.result : '*');
    if (this.chess960) game.headers.set('Variant', 'Chess960');
    if (!this.isStandardStart()) {
      game.headers.set('SetUp', '1');
      game.headers.set('FEN', this.startFen);
    }
    let node = game.moves;
    for (const { san } of this.moves) {
      const child = new ChildNode({ san });
      node.children.push(child);
      node = child;
    }
    return makePgn(game);
  }

  // The first game of a PGN text, its main line, or the reason it is refused.
  static fromPgn(text) {
    const [parsed] = parsePgn(text);
    if (!parsed || (!parsed.moves.children.length && !parsed.headers.has('FEN'))) {
      return { error: 'No game found in the PGN.' };
    }
    const start = startingPosition(parsed.headers);
    if (start.isErr) return { error: 'The PGN\'s starting position (its FEN) is not a position.' };
    const chess960 = /960|fischer/i.test(parsed.headers.get('Variant') ?? '');
    const game = new Game(fenOf(start.value), { chess960 });
    const position = start.value;
    for (const node of parsed.moves.mainline()) {
      const move = parseSan(position, node.san);
      if (!move) return { error: `The PGN's move ${node.san} is not legal after ${game.moves.length} plies.` };
      game.play(move);
      position.play(move);
    }
    const result = parsed.headers.get('Result');
    if (['1-0', '0-1', '1/2-1/2'].includes(result) && !game.end()) game.finish(result, `Result ${result}.`);
    return { game };
  }

  // The record as plain data for storage, and back.
  toJSON() {
    return { startFen: this.startFen, chess960: this.chess960, moves: this.moves.map((move) => move.uci),
      outcome: this.outcome };
  }

  static fromJSON(data) {
    if (!data || typeof data.startFen !== 'string' || positionFromFen(data.startFen).error) return null;
    const game = new Game(data.startFen, { chess960: Boolean(data.chess960) });
    for (const uci of data.moves ?? []) if (!game.play(uci)) return null;
    if (data.outcome && typeof data.outcome.reason === 'string') game.finish(data.outcome.result, data.outcome.reason);
    return game;
  }
}
