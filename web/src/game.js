// The game record: a starting position and the moves played from it, with
// the rules, SAN, game ends and PGN from chessops.
import { Chess, castlingSide, normalizeMove } from 'chessops/chess';
import { INITIAL_FEN, makeFen, parseFen } from 'chessops/fen';
import { makeSanAndPlay, makeSanVariation } from 'chessops/san';
import { makeSquare, makeUci, parseUci, squareRank } from 'chessops/util';
import { ChildNode, defaultGame, makePgn } from 'chessops/pgn';

const REPETITIONS_FOR_DRAW = 3;
const HALFMOVES_FOR_DRAW = 100;

// What is wrong, by chessops' error codes.
const FEN_ERRORS = {
  ERR_FEN: 'this is not a FEN',
  ERR_BOARD: 'the board must be eight ranks of pieces (KQRBNP, kqrbnp) and digits, separated by "/"',
  ERR_TURN: 'the side to move must be "w" or "b"',
  ERR_CASTLING: 'the castling rights must be "-" or letters of KQkq',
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

// The key of a position for repetitions: the FEN without the move counters.
function repetitionKey(position) {
  return makeFen(position.toSetup()).split(' ').slice(0, 4).join(' ');
}

// A move in UCI with castling as the king's two-square step.
export function engineUci(position, move) {
  const side = castlingSide(position, move);
  if (!side) return makeUci(move);
  const to = squareRank(move.from) * 8 + (side === 'h' ? 6 : 2);
  return makeSquare(move.from) + makeSquare(to);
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

export class Game {
  constructor(fen = INITIAL_FEN) {
    this.startFen = makeFen(positionFromFen(fen).position.toSetup());
    this.moves = []; // { uci, san }
  }

  isStandardStart() {
    return this.startFen === INITIAL_FEN;
  }

  // The position after the first plies moves (all by default), and the
  // repetition count of each position on the way.
  replay(plies = this.moves.length) {
    const position = positionFromFen(this.startFen).position;
    const seen = new Map([[repetitionKey(position), 1]]);
    let repeated = 1;
    for (const { uci } of this.moves.slice(0, plies)) {
      position.play(normalizeMove(position, parseUci(uci)));
      const key = repetitionKey(position);
      repeated = (seen.get(key) ?? 0) + 1;
      seen.set(key, repeated);
    }
    return { position, repeated };
  }

  position() {
    return this.replay().position;
  }

  // Plays a legal move (a chessops move or UCI text); false when illegal.
  play(move) {
    const position = this.position();
    const parsed = typeof move === 'string' ? parseUci(move) : move;
    if (!parsed) return false;
    const normal = normalizeMove(position, parsed);
    if (!position.isLegal(normal)) return false;
    const uci = engineUci(position, normal);
    const san = makeSanAndPlay(position, normal);
    this.moves.push({ uci, san });
    return true;
  }

  takeBack(plies) {
    this.moves.splice(Math.max(0, this.moves.length - plies));
  }

  // The end of the game: { result, reason } or null while it goes on.
  end() {
    const { position, repeated } = this.replay();
    if (position.isCheckmate()) {
      const winner = position.turn === 'white' ? 'Black' : 'White';
      return { result: winner === 'White' ? '1-0' : '0-1', reason: `Checkmate. ${winner} wins.` };
    }
    if (position.isStalemate()) return { result: '1/2-1/2', reason: 'Stalemate. The game is drawn.' };
    if (position.isInsufficientMaterial()) {
      return { result: '1/2-1/2', reason: 'Draw by insufficient material.' };
    }
    if (repeated >= REPETITIONS_FOR_DRAW) return { result: '1/2-1/2', reason: 'Draw by threefold repetition.' };
    if (position.halfmoves >= HALFMOVES_FOR_DRAW) return { result: '1/2-1/2', reason: 'Draw by the fifty-move rule.' };
    return null;
  }

  // The UCI "position" command of the game.
  positionCommand() {
    const start = this.isStandardStart() ? 'startpos' : `fen ${this.startFen}`;
    const moves = this.moves.map((move) => move.uci).join(' ');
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
}
