// The game record's rules without a browser: every way a game ends, the
// engine's move text and the position command.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Game, positionFromFen, sanVariation } from '../src/game.js';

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
