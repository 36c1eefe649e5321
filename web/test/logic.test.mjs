// The page's parts without a browser: Chess960's numbered starts, the clock
// and the opening table.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { chess960BackRank } from '../src/chess960.js';
import { Clock, clockText } from '../src/clock.js';
import { Game } from '../src/game.js';
import { buildOpeningTable, openingOf } from '../src/openings.js';

test('Chess960 starts by number: the standard one is 518, and all 960 differ and keep the rules', () => {
  assert.deepEqual([0, 518, 959].map(chess960BackRank), ['BBQNNRKR', 'RNBQKBNR', 'RKRNNQBB']);
  const ranks = new Set();
  for (let number = 0; number < 960; ++number) {
    const rank = chess960BackRank(number);
    ranks.add(rank);
    const bishops = [...rank].flatMap((piece, file) => (piece === 'B' ? [file % 2] : []));
    assert.deepEqual(bishops.sort(), [0, 1], rank);
    assert.match(rank, /^[^K]*R[^K]*K[^K]*R[^K]*$/, rank);
    assert.equal([...rank].sort().join(''), 'BBKNNQRR', rank);
  }
  assert.equal(ranks.size, 960);
});

test('the clock runs for the side to move and adds the increment to the side that moved', () => {
  const clock = new Clock(180000, 2000);
  clock.start('white', 0);
  assert.equal(clock.left('white', 1500), 178500);
  clock.moved('white', 1500);
  assert.deepEqual([clock.left('white', 4000), clock.left('black', 4000)], [180500, 177500]);
  assert.equal(clock.goCommand(4000), 'go wtime 180500 btime 177500 winc 2000 binc 2000');
  assert.equal(clock.flagged(4000), null);
  assert.equal(clock.flagged(182500), 'black');
  clock.pause(5000);
  assert.equal(clock.flagged(999999), null);
  assert.deepEqual([180000, 61000, 59001, 10000, 9950, 0, -5].map(clockText),
    ['3:00', '1:01', '1:00', '0:10', '0:09.9', '0:00.0', '0:00.0']);
});

test('the opening table names a line by its last position, whatever the order of its moves', () => {
  const table = buildOpeningTable(`[ECO "C20"]\n[Opening "King's pawn game"]\n\n1. e4 e5 *\n\n`
    + `[ECO "C40"]\n[Opening "King's knight opening"]\n\n1. e4 e5 2. Nf3 *\n\n`
    + `[ECO "Z99"]\n[Opening "Broken"]\n\n1. e4 e5 2. Ke3 *\n`);
  assert.equal(Object.keys(table).length, 2);
  const game = new Game();
  for (const move of ['g1f3', 'e7e5', 'e2e4', 'b8c6']) game.play(move);
  const positions = game.positions();
  assert.deepEqual([0, 1, 2, 3, 4].map((ply) => openingOf(table, positions, ply)),
    ['', '', '', 'C40 King\'s knight opening', 'C40 King\'s knight opening']);
});

test('the table from Debian\'s eco.pgn, as the build reads it, names every line but a few', () => {
  const text = readFileSync(process.env.BELVANE_ECO_PGN ?? '/usr/share/pgn-extract/eco.pgn', 'utf8');
  const table = buildOpeningTable(text);
  const lines = text.match(/^\[ECO /gm).length;
  // Lines that end on the same position share its first name.
  assert.ok(Object.keys(table).length > lines * 0.99, `${Object.keys(table).length} of ${lines}`);
});
