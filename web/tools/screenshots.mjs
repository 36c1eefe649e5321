// The README's pictures of the page, at desktop and phone widths:
//   node tools/screenshots.mjs   (after scripts/web --no-serve)
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  ENGINE_WAIT_MS, openDetails, openPage, playMove, startBrowser, waitForDepth, waitForMoveCount,
} from '../test/browser.mjs';

const folder = join(dirname(fileURLToPath(import.meta.url)), '../screenshots');
const GAME = '1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 6. Be3 e5 7. Nb3 Be6 8. f3 Be7 9. Qd2 O-O *';
mkdirSync(folder, { recursive: true });
const browser = await startBrowser();

// Desktop: an imported game, evaluated move by move, analysed at its end.
const desktop = await openPage(browser, { width: 1100, height: 760 });
await desktop.click('#tab-analysis');
await openDetails(desktop, 'PGN');
await desktop.fill('#pgn-import', GAME);
await desktop.click('#load-pgn');
await desktop.click('#evaluate-game');
await desktop.waitForFunction(() => document.querySelector('#graph').dataset.points === '19', null,
  { timeout: ENGINE_WAIT_MS });
await desktop.click('#last');
await desktop.locator('details', { hasText: 'PGN' }).locator('summary').click();
await desktop.click('#analyse');
await waitForDepth(desktop, 12);
await desktop.click('#analyse');
await desktop.screenshot({ path: join(folder, 'desktop.png') });

// Phone: a game on a 5+0 clock.
const phone = await openPage(browser, { width: 390, height: 844 });
await phone.selectOption('#time', 'clock:300+0');
await phone.click('#new-game');
await playMove(phone, 'd2', 'd4');
await waitForMoveCount(phone, 2);
await playMove(phone, 'c2', 'c4');
await waitForMoveCount(phone, 4);
await phone.evaluate(() => scrollTo(0, 0));
await phone.screenshot({ path: join(folder, 'phone.png') });

await browser.close();
console.log(`screenshots in ${folder}`);
