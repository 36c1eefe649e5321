// The README's pictures of the page, at desktop and phone widths:
//   node tools/screenshots.mjs   (after scripts/web --no-serve)
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ENGINE_WAIT_MS, openPage, playMove, startBrowser, waitForMoveCount } from '../test/browser.mjs';

const folder = join(dirname(fileURLToPath(import.meta.url)), '../screenshots');
mkdirSync(folder, { recursive: true });
const browser = await startBrowser();

const desktop = await openPage(browser, { width: 1100, height: 700 });
await playMove(desktop, 'e2', 'e4');
await waitForMoveCount(desktop, 2);
await playMove(desktop, 'g1', 'f3');
await waitForMoveCount(desktop, 4);
await desktop.click('#tab-analysis');
await desktop.click('#analyse');
await desktop.waitForFunction(() => /^Depth (1[0-9]|[89])/.test(document.querySelector('#analysis-info').textContent),
  null, { timeout: ENGINE_WAIT_MS });
await desktop.click('#analyse');
await desktop.screenshot({ path: join(folder, 'desktop.png') });

const phone = await openPage(browser, { width: 390, height: 800 });
await playMove(phone, 'd2', 'd4');
await waitForMoveCount(phone, 2);
await phone.screenshot({ path: join(folder, 'phone.png') });

await browser.close();
console.log(`screenshots in ${folder}`);
