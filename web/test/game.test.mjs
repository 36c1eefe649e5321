// The game record's rules without a browser: every way a game ends, the
// engine's move text and the position command, typed moves, Chess960,
// move numbers, PGN import and storage.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeUci } from 'chessops/util';
import { Game, parseTypedMove, positionFromFen, sanVariation } from '../src/game.js';

function gameAfter(fen, moves) {
  const game = new Game(fen);
  for (const move of moves) assert.ok(game.play(move), `${move} is legal`);
  return game;
}

test('each end of a game is announced with its result', () => {
  const cases = [
    { fen: '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1', moves: ['a1a8'], result: '1-0', reason: 'Checkmate. White wins.',
      kind: 'mate' },
    { fen: 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', moves: ['f2f3', 'e7e5', 'g2g4', 'd8h4'],
      result: '0-1', reason: 'Checkmate. Black wins.', kind: 'mate' },
    { fen: '7k/8/6Q1/8/8/8/8/K7 w - - 0 1', moves: ['g6f7'], result: '1/2-1/2', reason: 'Stalemate. The game is drawn.',
      kind: 'stalemate' },
    { fen: '7k/8/8/8/8/8/6n1/K6R b - - 0 1', moves: ['g2h4'], result: null },
    { fen: '7k/8/8/8/8/6p1/8/K6N w - - 0 1', moves: ['h1g3'], result: '1/2-1/2',
      reason: 'Draw by insufficient material.', kind: 'rule' },
    { fen: 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
      moves: ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1', 'f6g8'], result: '1/2-1/2',
      reason: 'Draw by threefold repetition.', kind: 'rule' },
    { fen: '4k3/8/8/8/8/8/8/R3K3 w - - 99 80', moves: ['a1a2'], result: '1/2-1/2',
      reason: 'Draw by the fifty-move rule.', kind: 'rule' },
    { fen: '4k3/8/8/8/8/8/8/R3K3 w - - 98 80', moves: ['a1a2'], result: null },
  ];
  for (const { fen, moves, result, reason, kind } of cases) {
    const end = gameAfter(fen, moves).end();
    if (result === null) assert.equal(end, null, `${fen} ${moves}`);
    else assert.deepEqual(end, { result, reason, kind }, `${fen} ${moves}`);
  }
});

test('castling goes to the engine as the king\'s two-square step', () => {
  const game = gameAfter('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1', ['e1g1', 'e8a8']);
  assert.deepEqual(game.moves, [{ uci: 'e1g1', san: 'O-O' }, { uci: 'e8c8', san: 'O-O-O' }]);
  assert.equal(game.positionCommand(), 'position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8');
});

test('an engine line in UCI reads as SAN, castling deep in it too', () => {
  const { position } = positionFromFen('r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1');
  assert.equal(sanVariation(position, ['a8b8', 'e1g1', 'e8g8']), '1... Rb8 2. O-O O-O');
});

test('illegal moves are refused and take back removes plies', () => {
  const game = gameAfter(undefined, ['e2e4', 'e7e5']);
  assert.equal(game.play('e4e5'), false);
  assert.equal(game.play('e1e3'), false);
  assert.equal(game.positionCommand(), 'position startpos moves e2e4 e7e5');
  game.takeBack(2);
  assert.equal(game.positionCommand(), 'position startpos');
  assert.match(game.pgn('You', 'Belvane'), /\[Result "\*"\]/);
});

test('a FEN with an impossible position is refused', () => {
  assert.equal(positionFromFen('4k3/8/8/8/8/8/8/4K2P w - - 0 1').error,
    'Impossible position: no pawn can stand on the first or last rank.');
  assert.equal(positionFromFen('4k3/8/8/8/8/8/8/4K2R b - - 0 1').error, undefined);
  assert.equal(positionFromFen('4k2R/8/8/8/8/8/8/4K3 w - - 0 1').error,
    'Impossible position: the side that is not to move is in check.');
});

test('moves typed in SAN or UCI are found, and others refused', () => {
  const { position } = positionFromFen('r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq - 0 1');
  const cases = [
    { typed: 'e4', uci: 'e2e4' }, { typed: 'e2e4', uci: 'e2e4' }, { typed: 'E2E4', uci: 'e2e4' },
    { typed: 'O-O', uci: 'e1h1' }, { typed: '0-0-0', uci: 'e1a1' }, { typed: 'e1g1', uci: 'e1h1' },
    { typed: 'Rb1+', uci: 'a1b1' }, { typed: ' Kd1 ', uci: 'e1d1' },
    { typed: 'e5', uci: null }, { typed: 'Ke3', uci: null }, { typed: 'xyz', uci: null }, { typed: '', uci: null },
  ];
  for (const { typed, uci } of cases) {
    const move = parseTypedMove(position, typed);
    assert.equal(move ? makeUci(move) : null, uci, typed);
  }
});

test('a Chess960 game sends castling as the king onto its rook, or its bare position to an engine without Chess960', () => {
  const game = gameAfter('rk2r3/pppppppp/8/8/8/8/PPPPPPPP/RK2R3 w KQkq - 0 1', ['b1a1', 'b8e8']);
  assert.equal(game.chess960, true);
  assert.deepEqual(game.moves, [{ uci: 'b1a1', san: 'O-O-O' }, { uci: 'b8e8', san: 'O-O' }]);
  assert.equal(game.positionCommand(), 'position fen rk2r3/pppppppp/8/8/8/8/PPPPPPPP/RK2R3 w KQkq - 0 1 moves b1a1 b8e8');
  assert.equal(game.positionCommand(1, false), 'position fen rk2r3/pppppppp/8/8/8/8/PPPPPPPP/2KRR3 b - - 1 1');
  assert.match(game.pgn('A', 'B'), /\[Variant "Chess960"\]/);
  assert.equal(new Game().chess960, false);
});

test('move numbers follow the FEN, and a move at an earlier ply replaces the rest', () => {
  const game = gameAfter('4k3/8/8/8/8/8/8/R3K3 b - - 0 30', ['e8d7', 'a1a2', 'd7d6']);
  assert.deepEqual([0, 1, 2].map((ply) => game.moveNumber(ply)),
    [{ number: 30, white: false }, { number: 31, white: true }, { number: 31, white: false }]);
  assert.ok(game.play('a1a2', 1));
  assert.equal(game.moves.length, 3);
  assert.ok(game.play('a1a3', 1));
  assert.deepEqual(game.moves.map((move) => move.san), ['Kd7', 'Ra3']);
});

test('a PGN is read with its start and result, and refused with a reason', () => {
  const { game } = Game.fromPgn('[FEN "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"]\n[Result "1-0"]\n\n1. Ra7 Kf8 1-0');
  assert.deepEqual(game.moves.map((move) => move.san), ['Ra7', 'Kf8']);
  assert.deepEqual(game.end(), { result: '1-0', reason: 'Result 1-0.', kind: 'declared' });
  assert.equal(game.end(1), null);
  const cases = [
    { pgn: '', error: 'No game found in the PGN.' },
    { pgn: '1. e4 e5 2. Ke3 *', error: 'The PGN\'s move Ke3 is not legal after 2 plies.' },
    { pgn: '[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n*', error: 'The PGN\'s starting position (its FEN) is not a position.' },
  ];
  for (const { pgn, error } of cases) assert.equal(Game.fromPgn(pgn).error, error, pgn);
  const chess960 = Game.fromPgn('[Variant "Chess960"]\n[FEN "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1"]\n\n1. g3 *');
  assert.equal(chess960.game.chess960, true);
});

test('the record survives storage, and a damaged one is dropped', () => {
  const game = gameAfter(undefined, ['e2e4', 'e7e5']);
  game.finish('0-1', 'You resigned. Black wins.');
  const copy = Game.fromJSON(JSON.parse(JSON.stringify(game)));
  assert.deepEqual(copy.moves, game.moves);
  assert.deepEqual(copy.end(), game.end());
  for (const damaged of [null, {}, { startFen: 'nonsense' }, { startFen: game.startFen, moves: ['e2e5'] }]) {
    assert.equal(Game.fromJSON(damaged), null, JSON.stringify(damaged));
  }
});
