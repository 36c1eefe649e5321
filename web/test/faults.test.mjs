// The page's faults found by playing it as a player would, each replayed
// in chromium: the promotion dialog, stale analysis, the board after a draw
// rule, move numbers, new games, the time of a level, phone widths, the
// bar, a host without isolation and what survives a reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  ENGINE_WAIT_MS, openPage, playMove, sanMoves, setFen, sharedBrowser, startBrowser, typeMoves, waitForDepth,
  waitForMoveCount,
} from './browser.mjs';

const shared = sharedBrowser();

const PROMOTION_FEN = '8/1P6/8/8/8/6k1/8/K7 w - - 0 1';

async function openPromotion(page) {
  await setFen(page, PROMOTION_FEN);
  await playMove(page, 'b7', 'b8');
  await page.waitForSelector('#promotion:not([hidden])');
}

async function analysisLines(page) {
  return page.$$eval('#analysis-lines .pv', (lines) => lines.map((line) => line.textContent));
}

function waitForLines(page) {
  return waitForDepth(page, 3);
}

function fillShare(page) {
  return page.$eval('#eval-fill', (fill) => parseFloat(fill.style.height) / 100);
}

test('the promotion dialog closes with its game, and cancels', async () => {
  const page = await openPage(shared.browser);
  const cases = [
    { name: 'New game', act: () => page.click('#new-game'), fen: /^rnbqkbnr\/pppppppp\// },
    { name: 'Take back', act: () => page.click('#takeback'), fen: /^8\/1P6\// },
    { name: 'a FEN set', act: () => setFen(page, '4k3/8/8/8/8/8/8/R3K3 w Q - 0 1'), fen: /^4k3\/8\// },
    { name: 'Cancel', act: () => page.click('#promotion .cancel'), fen: /^8\/1P6\// },
    { name: 'Escape', act: () => page.keyboard.press('Escape'), fen: /^8\/1P6\// },
  ];
  for (const { name, act, fen } of cases) {
    await openPromotion(page);
    await act();
    assert.equal(await page.locator('#promotion').isHidden(), true, name);
    assert.deepEqual(await sanMoves(page), [], name);
    assert.match(await page.inputValue('#current-fen'), fen, name);
    assert.equal(await page.textContent('#status'), 'Your move.', name);
  }
  // After a cancel the pawn promotes as chosen.
  await openPromotion(page);
  await page.click('#promotion button[data-role=queen]');
  await waitForMoveCount(page, 2);
  assert.equal((await sanMoves(page))[0], 'b8=Q+');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the analysis shown always belongs to the position on the board', async () => {
  const page = await openPage(shared.browser);
  await page.click('#tab-analysis');
  await page.click('#analyse');
  await waitForLines(page);

  // A mate set up while analysing: the end, no lines, the bar to the winner.
  await setFen(page, 'rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3');
  await page.waitForFunction(() => document.querySelector('#analysis-info').textContent === 'Checkmate. Black wins.');
  await page.waitForTimeout(300);
  assert.deepEqual(await analysisLines(page), []);
  assert.ok(await fillShare(page) < 0.05);
  assert.equal(await page.textContent('#status'), 'Checkmate. Black wins.');

  // A threefold repetition: the lines are the new position's (White, move 5).
  await setFen(page, 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  assert.equal(await page.textContent('#analyse'), 'Stop analysis');
  await typeMoves(page, ['Nf3', 'Nf6', 'Ng1', 'Ng8', 'Nf3', 'Nf6', 'Ng1', 'Ng8']);
  await waitForLines(page);
  for (const line of await analysisLines(page)) assert.match(line, /^5\. /);

  // A stop, then a move: the old lines go, the bar is even.
  await page.click('#analyse');
  await typeMoves(page, ['e4']);
  assert.deepEqual(await analysisLines(page), []);
  assert.equal(await page.textContent('#analysis-info'), '');
  assert.ok(Math.abs(await fillShare(page) - 0.5) < 0.02);
  await page.waitForTimeout(500);
  assert.deepEqual(await analysisLines(page), []);
  await page.close();
});

test('in analysis the draw rules inform and the moves and the analysis go on', async () => {
  const page = await openPage(shared.browser);
  await page.click('#tab-analysis');
  const cases = [
    { rule: 'threefold repetition', fen: 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
      moves: ['Nf3', 'Nf6', 'Ng1', 'Ng8', 'Nf3', 'Nf6', 'Ng1', 'Ng8'], next: 'e4' },
    { rule: 'the fifty-move rule', fen: '4k3/8/8/8/8/8/P7/1R2K3 w - - 99 80', moves: ['Rb2'], next: 'Kd7' },
    { rule: 'insufficient material', fen: '7k/8/8/8/8/6p1/8/K6N w - - 0 1', moves: ['Nxg3'], next: 'Kg7' },
  ];
  for (const { rule, fen, moves, next } of cases) {
    await setFen(page, fen);
    await typeMoves(page, moves);
    assert.equal(await page.textContent('#status'), `Draw by ${rule}. In analysis the moves go on.`, rule);
    await typeMoves(page, [next]);
    assert.equal((await sanMoves(page)).length, moves.length + 1, rule);
    await page.click('#analyse');
    await waitForLines(page);
    await page.click('#analyse');
  }
  await page.close();
});

test('the move list counts from the move number of the FEN', async () => {
  const page = await openPage(shared.browser);
  await page.click('#tab-analysis');
  const cases = [
    { fen: '4k3/8/8/8/8/8/8/R3K3 b - - 0 30', move: 'Kd7', list: ['30.', '…', 'Kd7'], pgn: /30\.\.\. Kd7/ },
    { fen: '4k3/8/8/8/8/8/8/R3K3 w - - 0 41', move: 'Ra7', list: ['41.', 'Ra7'], pgn: /41\. Ra7/ },
  ];
  for (const { fen, move, list, pgn } of cases) {
    await setFen(page, fen);
    await typeMoves(page, [move]);
    assert.deepEqual(await page.$$eval('#moves > *', (items) => items.map((item) => item.textContent)), list, fen);
    assert.match(await page.inputValue('#pgn'), pgn, fen);
  }
  await page.close();
});

test('New game starts from the start position after a FEN, and the FEN shown can be copied', async () => {
  const page = await openPage(shared.browser);
  await setFen(page, '4k3/8/8/8/8/8/8/R3K3 w Q - 0 1');
  await playMove(page, 'a1', 'a7');
  await waitForMoveCount(page, 2);
  await page.click('#new-game');
  await waitForMoveCount(page, 0);
  // The move list empties at once; while the engine's move is still being
  // animated, the board draws the new position on its next frame.
  await page.waitForFunction(() => document.querySelectorAll('#board piece:not(.ghost)').length === 32);
  const fen = await page.inputValue('#current-fen');
  assert.equal(fen, 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  await page.click('#copy-fen');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), fen);
  await page.close();
});

test('the page says that strength levels choose their own time for a move', async () => {
  const page = await openPage(shared.browser);
  const cases = [
    { level: '1900', time: 'move:5000', note: true },
    { level: 'full', time: 'move:5000', note: false },
    { level: '1200', time: 'clock:300+0', note: false },
  ];
  for (const { level, time, note } of cases) {
    await page.selectOption('#level', level);
    await page.selectOption('#time', time);
    assert.equal(await page.locator('#time-note').isVisible(), note, `${level} ${time}`);
  }
  await page.close();
});

test('at phone widths nothing reaches past the screen, in play and in analysis, and clicks find their squares', async () => {
  for (const width of [390, 360]) {
    const page = await openPage(shared.browser, { width, height: 800 });
    for (const mode of ['#tab-play', '#tab-analysis']) {
      await page.click(mode);
      const sizes = await page.evaluate(() => {
        const right = (selector) => Math.max(...[...document.querySelectorAll(selector)]
          .map((element) => element.getBoundingClientRect().right));
        return { page: document.documentElement.scrollWidth, screen: innerWidth,
          board: right('.board-row'), coordinates: right('#board coords coord'), panel: right('.panel') };
      });
      for (const [part, reach] of Object.entries(sizes)) {
        assert.ok(reach <= sizes.screen, `${width} px ${mode}: ${part} reaches ${reach}`);
      }
    }
    // The bar (in analysis) and the clocks (in a timed game) move the board:
    // clicks still find their squares.
    await playMove(page, 'e2', 'e4');
    await waitForMoveCount(page, 1);
    await page.click('#tab-play');
    await page.selectOption('#time', 'clock:300+0');
    await page.click('#new-game');
    await playMove(page, 'd2', 'd4');
    await waitForMoveCount(page, 2);
    assert.equal((await sanMoves(page))[0], 'd4');
    await page.close();
  }
});

test('the evaluation bar turns with the board', async () => {
  const page = await openPage(shared.browser);
  await page.click('#tab-analysis');
  await page.click('#analyse');
  await waitForLines(page);
  const whiteEnd = () => page.evaluate(() => {
    const bar = document.querySelector('#eval-bar').getBoundingClientRect();
    const fill = document.querySelector('#eval-fill').getBoundingClientRect();
    return Math.abs(fill.bottom - bar.bottom) < 1 ? 'bottom' : Math.abs(fill.top - bar.top) < 1 ? 'top' : 'none';
  });
  assert.equal(await whiteEnd(), 'bottom');
  await page.click('#flip');
  assert.equal(await whiteEnd(), 'top');
  await page.click('#flip');
  assert.equal(await whiteEnd(), 'bottom');
  await page.close();
});

test('without cross-origin isolation the page says what is wrong and offers no dead controls', async () => {
  const plain = await startBrowser({ isolation: false }, { serviceWorkers: 'block' });
  try {
    const page = await plain.context.newPage();
    await page.goto(plain.url);
    await page.waitForSelector('#isolation-error:not([hidden])', { timeout: ENGINE_WAIT_MS });
    const message = await page.textContent('#isolation-error');
    assert.match(message, /cross-origin isolation/);
    assert.match(message, /Cross-Origin-Opener-Policy: same-origin/);
    assert.match(message, /localhost or over https/);
    for (const control of ['#new-game', '#tab-analysis', '#move-text', '#level', '#set-fen']) {
      assert.equal(await page.locator(control).isDisabled(), true, control);
    }
  } finally {
    await plain.close();
  }
});

test('a reload keeps the game, the level and the time, and a link opens its position', async () => {
  const page = await openPage(shared.browser);
  await page.selectOption('#level', '1200');
  await page.selectOption('#time', 'clock:300+0');
  await page.click('#new-game');
  await playMove(page, 'e2', 'e4');
  await waitForMoveCount(page, 2);
  const moves = await sanMoves(page);
  const fen = await page.inputValue('#current-fen');
  assert.equal(decodeURIComponent(new URL(page.url()).hash), `#${fen.replaceAll(' ', '_')}`);
  await page.reload();
  await page.waitForSelector('body[data-engine=ready]', { timeout: ENGINE_WAIT_MS });
  assert.deepEqual(await sanMoves(page), moves);
  assert.equal(await page.inputValue('#level'), '1200');
  assert.equal(await page.inputValue('#time'), 'clock:300+0');
  assert.equal(await page.locator('#clock-bottom').isVisible(), true);
  assert.equal(await page.textContent('#status'), 'Your move.');
  await page.close();

  const link = '8/5k2/8/8/8/8/2K5/3R4 b - - 3 47';
  const linked = await openPage(shared.browser, undefined, `#${link.replaceAll(' ', '_')}`);
  assert.equal(await linked.inputValue('#current-fen'), link);
  assert.equal(await linked.locator('#analysis-panel').isVisible(), true);
  await linked.close();
});
