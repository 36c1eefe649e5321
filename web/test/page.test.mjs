// The page in a real browser: Debian's chromium, headless, against the
// built site (scripts/web --no-serve builds it).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { Chess } from 'chessops/chess';
import { parsePgn, startingPosition } from 'chessops/pgn';
import { parseSan } from 'chessops/san';
import {
  ENGINE_WAIT_MS, clickSquare, openDetails, openPage, playMove, sanMoves, setFen, sharedBrowser, startBrowser,
  waitForDepth, waitForMoveCount,
} from './browser.mjs';

const shared = sharedBrowser();

// Plays the SAN moves from the start; throws at an illegal one.
function replay(moves) {
  const position = Chess.default();
  for (const san of moves) {
    const move = parseSan(position, san);
    assert.ok(move, `${san} is legal after ${moves.join(' ')}`);
    position.play(move);
  }
  return position;
}

test('the page loads with the engine ready and its levels', async () => {
  const page = await openPage(shared.browser);
  assert.equal(await page.evaluate(() => crossOriginIsolated), true);
  assert.equal(await page.textContent('#status'), 'Your move.');
  const levels = await page.$$eval('#level option', (options) => options.map((option) => option.value));
  assert.equal(levels[0], '800');
  assert.equal(levels.at(-2), '1900');
  assert.equal(levels.at(-1), 'full');
  assert.equal(await page.locator('#board piece:not(.ghost)').count(), 32);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a move played by clicking squares is answered by a legal engine move', async () => {
  const page = await openPage(shared.browser);
  await playMove(page, 'e2', 'e4');
  await waitForMoveCount(page, 2);
  const moves = await sanMoves(page);
  assert.equal(moves[0], 'e4');
  replay(moves);
  assert.equal(await page.textContent('#status'), 'Your move.');
  await page.close();
});

test('a pawn promotes to the piece chosen in the dialog', async () => {
  const page = await openPage(shared.browser);
  await setFen(page, '8/P7/8/7k/7p/8/8/K7 w - - 0 1');
  await playMove(page, 'a7', 'a8');
  await page.waitForSelector('#promotion:not([hidden])');
  await page.click('#promotion button[data-role=knight]');
  await waitForMoveCount(page, 2);
  assert.equal((await sanMoves(page))[0], 'a8=N');
  assert.equal(await page.locator('#board piece.white.knight').count(), 1);
  await page.close();
});

test('take back returns to the position before the player\'s last move', async () => {
  const page = await openPage(shared.browser);
  await playMove(page, 'e2', 'e4');
  await waitForMoveCount(page, 2);
  await page.click('#takeback');
  await waitForMoveCount(page, 0);
  assert.equal(await page.textContent('#status'), 'Your move.');
  await playMove(page, 'd2', 'd4');
  await waitForMoveCount(page, 2);
  assert.equal((await sanMoves(page))[0], 'd4');
  await page.close();
});

test('the mating move set up from a FEN ends the game with its message', async () => {
  const page = await openPage(shared.browser);
  await setFen(page, '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1');
  assert.equal(await page.textContent('#fen-message'), '');
  await playMove(page, 'a1', 'a8');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Checkmate'));
  assert.equal(await page.textContent('#status'), 'Checkmate. White wins.');
  assert.deepEqual(await sanMoves(page), ['Ra8#']);
  assert.match(await page.inputValue('#pgn'), /\[Result "1-0"\]/);
  await page.close();
});

test('analysis shows lines in SAN with depth and speed, and stops when asked', async () => {
  const page = await openPage(shared.browser);
  await page.click('#tab-analysis');
  await page.selectOption('#lines', '3');
  await page.click('#analyse');
  await waitForDepth(page, 4);
  await page.waitForFunction(() => document.querySelectorAll('#analysis-lines li').length === 3);
  const lines = await page.$$eval('#analysis-lines .pv', (spans) => spans.map((span) => span.textContent));
  for (const line of lines) assert.match(line, /^1\. [NBRQK]?[a-h][1-8] /);
  assert.match(await page.textContent('#analysis-info'), /^Depth \d+ · \d+ kN\/s$/);
  await page.click('#analyse');
  assert.equal(await page.textContent('#analyse'), 'Start analysis');
  // Stopped: the depth no longer moves.
  await page.waitForTimeout(300);
  const stoppedAt = await page.textContent('#analysis-info');
  await page.waitForTimeout(1500);
  assert.equal(await page.textContent('#analysis-info'), stoppedAt);
  await page.close();
});

test('the PGN export, copied and downloaded, holds the moves played', async () => {
  const page = await openPage(shared.browser);
  await playMove(page, 'e2', 'e4');
  await waitForMoveCount(page, 2);
  await playMove(page, 'g1', 'f3');
  await waitForMoveCount(page, 4);
  const moves = await sanMoves(page);
  await openDetails(page, 'PGN');
  const pgn = await page.inputValue('#pgn');
  const [game] = parsePgn(pgn);
  assert.deepEqual([...game.moves.mainline()].map((node) => node.san), moves);
  assert.equal(game.headers.get('White'), 'You');
  assert.equal(game.headers.get('Black'), 'Belvane (level 1500)');
  assert.ok(startingPosition(game.headers).isOk);
  await page.click('#copy-pgn');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), pgn);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-pgn')]);
  assert.equal(download.suggestedFilename(), 'belvane.pgn');
  assert.equal(readFileSync(await download.path(), 'utf8'), pgn);
  await page.close();
});

test('a bad FEN is refused with a clear message and the game is kept', async () => {
  const page = await openPage(shared.browser);
  await playMove(page, 'e2', 'e4');
  await waitForMoveCount(page, 2);
  const cases = [
    { fen: 'rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', message: 'Invalid FEN: the board must be'
      + ' eight ranks of pieces (KQRBNP, kqrbnp) and digits, separated by "/".' },
    { fen: 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1',
      message: 'Invalid FEN: the side to move must be "w" or "b".' },
    { fen: '4k3/8/8/8/8/8/8/8 w - - 0 1', message: 'Impossible position: each side needs exactly one king.' },
  ];
  await openDetails(page, 'Position (FEN)');
  for (const { fen, message } of cases) {
    await page.fill('#fen', fen);
    await page.click('#set-fen');
    assert.equal(await page.textContent('#fen-message'), message, fen);
    assert.equal((await sanMoves(page)).length, 2, fen);
  }
  // A good one clears the message.
  await page.fill('#fen', '4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1');
  await page.click('#set-fen');
  assert.equal(await page.textContent('#fen-message'), '');
  assert.equal((await sanMoves(page)).length, 0);
  await page.close();
});

test('once loaded, the page plays offline from its service worker', async () => {
  const offline = await startBrowser();
  try {
    const page = await openPage(offline);
    await page.evaluate(() => navigator.serviceWorker.ready);
    offline.stopServer();
    await page.reload();
    await page.waitForSelector('body[data-engine=ready]', { timeout: ENGINE_WAIT_MS });
    await playMove(page, 'e2', 'e4');
    await waitForMoveCount(page, 2);
  } finally {
    await offline.close();
  }
});

test('on a host without the isolation headers the service worker adds them', async () => {
  const plainHost = await startBrowser({ isolation: false });
  try {
    const page = await openPage(plainHost);
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    assert.equal(await page.textContent('#status'), 'Your move.');
  } finally {
    await plainHost.close();
  }
});
