// What players expect of the page, in chromium: stepping through the moves,
// PGN import, the best move's arrow, the evaluation graph, clocks, premoves,
// sounds, opening names, resigning and draw offers, the keyboard, threads
// and Chess960.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Chess } from 'chessops/chess';
import { parseFen } from 'chessops/fen';
import { parsePgn } from 'chessops/pgn';
import {
  ENGINE_WAIT_MS, clickSquare, openDetails, openPage, playMove, sanMoves, setFen, sharedBrowser, typeMoves,
  waitForDepth, waitForMoveCount,
} from './browser.mjs';

const shared = sharedBrowser();

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const IMPORTED = `[Event "Casual"]
[White "A"]
[Black "B"]
[Result "1-0"]

1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0`;

async function analysis(page) {
  const opened = await openPage(page);
  await opened.click('#tab-analysis');
  return opened;
}

function shownFen(page) {
  return page.inputValue('#current-fen');
}

function currentPly(page) {
  return page.$eval('#moves .move.current', (move) => Number(move.dataset.ply)).catch(() => 0);
}

async function importPgn(page, pgn) {
  await openDetails(page, 'PGN');
  await page.fill('#pgn-import', pgn);
  await page.click('#load-pgn');
}

test('the moves are stepped through by click, keys and buttons, and analysis follows', async () => {
  const page = await analysis(shared.browser);
  await typeMoves(page, ['e4', 'e5', 'Nf3']);
  const steps = [
    { act: () => page.click('#moves .move[data-ply="1"]'), ply: 1 },
    { act: () => page.keyboard.press('ArrowLeft'), ply: 0 },
    { act: () => page.keyboard.press('ArrowRight'), ply: 1 },
    { act: () => page.keyboard.press('ArrowDown'), ply: 3 },
    { act: () => page.keyboard.press('ArrowUp'), ply: 0 },
    { act: () => page.click('#last'), ply: 3 },
    { act: () => page.click('#back'), ply: 2 },
    { act: () => page.click('#first'), ply: 0 },
    { act: () => page.click('#forward'), ply: 1 },
  ];
  const fens = [START, 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1',
    'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2',
    'rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2'];
  for (const { act, ply } of steps) {
    await page.locator('body').focus();
    await act();
    assert.equal(await currentPly(page), ply);
    assert.equal(await shownFen(page), fens[ply]);
  }
  // Shown at ply 1: the analysis is Black's reply to 1. e4.
  await page.click('#analyse');
  await waitForDepth(page, 4);
  for (const line of await page.$$eval('#analysis-lines .pv', (lines) => lines.map((l) => l.textContent))) {
    assert.match(line, /^1\.\.\. /);
  }
  // A move played at an earlier position replaces the moves after it.
  await typeMoves(page, ['c5']);
  assert.deepEqual(await sanMoves(page), ['e4', 'c5']);
  await page.close();
});

test('an imported PGN is stepped through, evaluated move by move, and its graph jumps to a move', async () => {
  const page = await analysis(shared.browser);
  const cases = [
    { pgn: 'nothing here', error: 'No game found in the PGN.' },
    { pgn: '1. e4 e5 2. Ke3', error: 'The PGN\'s move Ke3 is not legal after 2 plies.' },
  ];
  for (const { pgn, error } of cases) {
    await importPgn(page, pgn);
    assert.equal(await page.textContent('#pgn-message'), error);
  }
  await importPgn(page, IMPORTED);
  assert.equal(await page.textContent('#pgn-message'), '');
  assert.deepEqual(await sanMoves(page), ['e4', 'e5', 'Qh5', 'Nc6', 'Bc4', 'Nf6', 'Qxf7#']);
  assert.equal(await shownFen(page), START);
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.textContent('#status'), 'Checkmate. White wins.');

  assert.equal(await page.locator('#graph').isVisible(), false);
  await page.click('#evaluate-game');
  await page.waitForFunction(() => document.querySelector('#evaluate-game').textContent === 'Evaluate every move'
    && document.querySelector('#graph').dataset.points === '8', null, { timeout: ENGINE_WAIT_MS });
  assert.equal(await page.locator('#graph').isVisible(), true);
  const graph = await page.locator('#graph').boundingBox();
  for (const [x, ply] of [[2, 0], [graph.width / 2, 4], [graph.width - 2, 7]]) {
    await page.mouse.click(graph.x + x, graph.y + graph.height / 2);
    assert.equal(await currentPly(page), ply);
  }
  await page.close();
});

test('the analysis draws its best move as an arrow on the board', async () => {
  const page = await analysis(shared.browser);
  await setFen(page, '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1');
  await page.click('#analyse');
  await waitForDepth(page, 3);
  await page.waitForFunction(() => [...document.querySelectorAll('#board svg.cg-shapes g')]
    .some((shape) => /a1,a8/.test(shape.getAttribute('cgHash'))));
  assert.equal(await page.locator('#board svg.cg-shapes line').count(), 1);
  await page.click('#tab-play');
  assert.equal(await page.locator('#board svg.cg-shapes line').count(), 0);
  await page.close();
});

test('a game on a clock: the player\'s time runs on the player\'s move, the engine plays on its own', async () => {
  const page = await openPage(shared.browser);
  await page.selectOption('#time', 'clock:180+2');
  await page.click('#new-game');
  const clock = (id) => page.textContent(id);
  assert.equal(await clock('#clock-bottom'), 'White 3:00');
  assert.equal(await clock('#clock-top'), 'Black 3:00');
  await page.waitForTimeout(1200);
  assert.match(await clock('#clock-bottom'), /^White 2:5[89]$/);
  assert.equal(await page.locator('#clock-bottom.running').count(), 1);
  await playMove(page, 'e2', 'e4');
  await waitForMoveCount(page, 2);
  // The engine's time went down by its thinking and up by the increment.
  const black = await clock('#clock-top');
  assert.match(black, /^Black (3:0[0-2]|2:[45]\d)$/);
  assert.equal(await page.locator('#clock-bottom.running').count(), 1);
  await page.waitForTimeout(1100);
  assert.equal(await clock('#clock-top'), black);
  await page.close();
});

test('a fallen flag ends the game, a draw when the other side cannot mate', async () => {
  const cases = [
    { fen: START, reason: 'White\'s time is up. Black wins.', result: '0-1' },
    { fen: '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1', reason: 'White\'s time is up, but Black cannot mate.'
      + ' The game is drawn.', result: '1/2-1/2' },
  ];
  for (const { fen, reason, result } of cases) {
    const page = await openPage(shared.browser);
    // A game of the last visit, with White's clock nearly gone.
    await page.evaluate((start) => localStorage.setItem('belvane-page', JSON.stringify({
      game: { startFen: start, moves: [] }, ply: 0, mode: 'play', player: 'white',
      clock: { initialMs: 180000, incrementMs: 0, remaining: { white: 800, black: 180000 } },
      settings: { time: 'clock:180+0' },
    })), fen);
    await page.goto(shared.browser.url);
    await page.waitForFunction((text) => document.querySelector('#status').textContent === text, reason,
      { timeout: ENGINE_WAIT_MS });
    assert.match(await page.inputValue('#pgn'), new RegExp(`\\[Result "${result.replace('/', '\\/')}"\\]`));
    assert.equal(await page.textContent('#clock-bottom'), 'White 0:00.0');
    await page.close();
  }
});

test('a premove made while the engine thinks is played on its reply', async () => {
  const page = await openPage(shared.browser);
  await page.selectOption('#level', 'full');
  await page.selectOption('#time', 'move:2000');
  await page.click('#new-game');
  await playMove(page, 'e2', 'e4');
  await waitForMoveCount(page, 1);
  await playMove(page, 'g1', 'f3');
  assert.equal((await sanMoves(page)).length, 1);
  await page.waitForFunction(() => document.querySelectorAll('#board square.current-premove').length === 2);
  await waitForMoveCount(page, 4);
  const moves = await sanMoves(page);
  assert.equal(moves[2], 'Nf3');
  assert.ok(Chess.fromSetup(parseFen(await shownFen(page)).unwrap()).isOk);
  await page.close();
});

test('moves, captures, checks and ends each have their sound', async () => {
  const page = await analysis(shared.browser);
  await setFen(page, 'k7/8/8/3p4/4P3/8/8/4K2R w K - 0 1');
  const cases = [
    { move: 'exd5', sound: 'capture' },
    { move: 'Kb7', sound: 'move' },
    { move: 'O-O', sound: 'move' },
    { move: 'Kb6', sound: 'move' },
    { move: 'Rf6+', sound: 'check' },
  ];
  for (const { move, sound } of cases) {
    await typeMoves(page, [move]);
    assert.equal(await page.getAttribute('body', 'data-sound'), sound, move);
  }
  await setFen(page, '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1');
  await typeMoves(page, ['Ra8#']);
  assert.equal(await page.getAttribute('body', 'data-sound'), 'end');
  // Switched off, the page stays silent.
  await openDetails(page, 'Settings');
  await page.uncheck('#sound');
  const played = await page.getAttribute('body', 'data-sounds');
  await page.click('#back');
  await typeMoves(page, ['Rb1']);
  assert.equal(await page.getAttribute('body', 'data-sounds'), played);
  await page.close();
});

test('the opening of the position shown is named, transpositions too', async () => {
  const page = await analysis(shared.browser);
  await typeMoves(page, ['e4', 'c5', 'Nf3', 'd6', 'd4', 'cxd4', 'Nxd4', 'Nf6', 'Nc3', 'a6']);
  assert.equal(await page.textContent('#opening'), 'B90 Sicilian: Najdorf');
  await page.click('#moves .move[data-ply="1"]');
  assert.equal(await page.textContent('#opening'), 'B00 King\'s pawn opening');
  await page.click('#first');
  assert.equal(await page.textContent('#opening'), '');
  // The Queen's Gambit Declined reached through 1. c4.
  await setFen(page, START);
  await typeMoves(page, ['c4', 'e6', 'd4', 'd5']);
  assert.match(await page.textContent('#opening'), /^D30 Queen's gambit declined/);
  await page.close();
});

test('resigning and offering a draw end the game as the engine judges', async () => {
  const page = await openPage(shared.browser);
  await page.click('#resign');
  assert.equal(await page.textContent('#status'), 'You resigned. Black wins.');
  assert.match(await page.inputValue('#pgn'), /\[Result "0-1"\]/);
  assert.equal(await page.locator('#resign').isDisabled(), true);
  const cases = [
    { fen: 'q3k3/8/8/8/8/8/8/4K3 w - - 0 1', answer: 'Belvane declines the draw and plays on.', status: 'Your move.' },
    { fen: '4k3/8/8/8/8/8/8/Q3K3 w - - 0 1', answer: 'Belvane accepts the draw.', status: 'Draw agreed.' },
  ];
  for (const { fen, answer, status } of cases) {
    await setFen(page, fen);
    await page.click('#offer-draw');
    await page.waitForFunction((text) => document.querySelector('#offer-message').textContent === text, answer,
      { timeout: ENGINE_WAIT_MS });
    assert.equal(await page.textContent('#status'), status, fen);
  }
  await page.close();
});

test('moves are typed in SAN or coordinates, and every control is reached with the Tab key', async () => {
  const page = await analysis(shared.browser);
  await typeMoves(page, ['e2e4', 'e5', 'Ng1f3', 'Nc6', 'Bc4', 'd7d6']);
  assert.deepEqual(await sanMoves(page), ['e4', 'e5', 'Nf3', 'Nc6', 'Bc4', 'd6']);
  for (const typed of ['Ke3', 'e9e4', 'xyz', '']) {
    await page.fill('#move-text', typed);
    await page.press('#move-text', 'Enter');
    assert.match(await page.textContent('#move-message'), /^Not a move you can play here: /, typed);
  }
  await typeMoves(page, ['O-O']);
  assert.equal((await sanMoves(page)).at(-1), 'O-O');

  await page.click('#tab-play');
  await openDetails(page, 'Position (FEN)');
  await openDetails(page, 'PGN');
  await openDetails(page, 'Settings');
  await page.locator('body').focus();
  const reached = new Set();
  for (let step = 0; step < 80; ++step) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.className));
  }
  for (const id of ['tab-play', 'tab-analysis', 'color', 'start', 'level', 'time', 'new-game', 'offer-draw',
    'resign', 'first', 'back', 'takeback', 'flip', 'move-text', 'copy-fen', 'fen', 'set-fen', 'copy-pgn',
    'download-pgn', 'pgn-import', 'load-pgn', 'threads', 'sound']) {
    assert.ok(reached.has(id), `${id} is not reached`);
  }
  await page.close();
});

test('full strength and analysis offer the browser\'s cores but one', async () => {
  const page = await openPage(shared.browser);
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  const threads = await page.$$eval('#threads option', (options) => options.map((option) => option.value));
  assert.equal(threads.length, Math.max(1, cores - 1));
  assert.equal(await page.inputValue('#threads'), threads.at(-1));
  await page.close();
});

test('a Chess960 game by number or at random, and Chess960 castling in analysis', async () => {
  const page = await openPage(shared.browser);
  await page.selectOption('#start', 'chess960-number');
  await page.fill('#start-number', '0');
  await page.click('#new-game');
  assert.equal(await shownFen(page), 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1');
  await playMove(page, 'g2', 'g3');
  await waitForMoveCount(page, 2);
  const engineCastles = await page.getAttribute('body', 'data-chess960') === 'engine';
  assert.equal(await page.locator('#chess960-note').isVisible(), !engineCastles);
  const [game] = parsePgn(await page.inputValue('#pgn'));
  assert.equal(game.headers.get('Variant'), 'Chess960');
  assert.equal(game.headers.get('FEN'), 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1');

  await page.selectOption('#start', 'chess960-random');
  await page.click('#new-game');
  const back = (await shownFen(page)).split('/')[0];
  assert.match(back, /^[rnbqk]{8}$/);
  assert.equal([...back].sort().join(''), 'bbknnqrr');
  assert.match(await page.inputValue('#start-number'), /^\d+$/);

  // In analysis, the king castles by moving onto its rook.
  await page.click('#tab-analysis');
  await setFen(page, 'rk2r3/pppppppp/8/8/8/8/PPPPPPPP/RK2R3 w KQkq - 0 1');
  await clickSquare(page, 'b1');
  await clickSquare(page, 'a1');
  await waitForMoveCount(page, 1);
  assert.deepEqual(await sanMoves(page), ['O-O-O']);
  assert.match(await shownFen(page), /^rk2r3\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/2KRR3 b kq /);
  await page.click('#analyse');
  await waitForDepth(page, 3);

  // Castling mates here: the engine finds it when it knows Chess960 castling,
  // and without it never shows a castling it could not play.
  await setFen(page, '4rkr1/4p1p1/8/8/8/8/8/5K1R w K - 0 1');
  await waitForDepth(page, 3);
  const [best] = await page.$$eval('#analysis-lines li', (lines) => lines.map((line) => line.textContent));
  if (engineCastles) assert.equal(best, '#1 1. O-O#');
  else assert.doesNotMatch(best, /O-O/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
