// Helpers of the browser tests: the built page served with its headers,
// Debian's chromium driven headless by playwright-core, and the board
// clicked square by square as a player would.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SITE = resolve(process.env.BELVANE_WEB_SITE ?? join(here, '../../build-web/site'));
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
// Waits long enough for a search on a loaded machine; no test measures time.
export const ENGINE_WAIT_MS = 60000;

// serveOptions go to the site's server, contextOptions to playwright's browser.
export async function startBrowser(serveOptions, contextOptions = {}) {
  const server = await serve(SITE, 0, serveOptions);
  const profile = mkdtempSync(join(tmpdir(), 'belvane-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS,
    acceptDownloads: true,
    permissions: ['clipboard-read', 'clipboard-write'],
    ...contextOptions,
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    context,
    // The site's server gone: the network sees nothing more of the page.
    stopServer() {
      server.close();
      server.closeAllConnections();
    },
    async close() {
      await context.close();
      if (server.listening) this.stopServer();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// One browser for the tests of a file: started before the first, closed
// after the last (shared.browser).
export function sharedBrowser() {
  const shared = {};
  before(async () => {
    shared.browser = await startBrowser();
  });
  after(() => shared.browser.close());
  return shared;
}

// A fresh page with the engine ready, and nothing kept from an earlier
// test's visit (the tests share one browser profile); errors on the page
// fail the test. address: what follows the site's address.
export async function openPage(browser, size = { width: 1280, height: 800 }, address = '') {
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewportSize(size);
  await page.goto(`${browser.url}no-page-here`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(browser.url + address);
  await page.waitForSelector('body[data-engine=ready]', { timeout: ENGINE_WAIT_MS });
  return page;
}

export async function clickSquare(page, square) {
  await page.locator('#board').scrollIntoViewIfNeeded();
  const box = await page.locator('#board cg-board').boundingBox();
  const white = await page.locator('#board.orientation-white').count() > 0;
  const file = square.charCodeAt(0) - 97;
  const rank = Number(square[1]) - 1;
  const column = white ? file : 7 - file;
  const row = white ? 7 - rank : rank;
  await page.mouse.click(box.x + ((column + 0.5) * box.width) / 8, box.y + ((row + 0.5) * box.height) / 8);
}

export async function playMove(page, from, to) {
  await clickSquare(page, from);
  await clickSquare(page, to);
}

export function sanMoves(page) {
  return page.$$eval('#moves .move', (moves) => moves.map((move) => move.textContent));
}

export async function waitForMoveCount(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll('#moves .move').length === n, count,
    { timeout: ENGINE_WAIT_MS });
}

export async function openDetails(page, title) {
  const details = page.locator('details', { has: page.locator('summary', { hasText: title }) });
  if (!(await details.evaluate((element) => element.open))) await details.locator('summary').click();
}

export async function setFen(page, fen) {
  await openDetails(page, 'Position (FEN)');
  await page.fill('#fen', fen);
  await page.click('#set-fen');
}

// Types each move into the move box, as a player at the keyboard would,
// and waits for it to be listed.
export async function typeMoves(page, moves) {
  for (const move of moves) {
    await page.fill('#move-text', move);
    await page.press('#move-text', 'Enter');
    await page.waitForFunction(() => document.querySelector('#move-text').value === ''
      || document.querySelector('#move-message').textContent !== '');
    assert.equal(await page.textContent('#move-message'), '', `${move} was refused`);
  }
}

// Waits for analysis lines of at least depth.
export async function waitForDepth(page, depth) {
  await page.waitForFunction((least) => document.querySelectorAll('#analysis-lines li').length > 0
    && Number(/^Depth (\d+)/.exec(document.querySelector('#analysis-info').textContent)?.[1]) >= least, depth,
  { timeout: ENGINE_WAIT_MS });
}
