// Builds the page into a folder of static files:
//   node build.mjs [ENGINE_BUILD_FOLDER] [SITE_FOLDER]
// (defaults ../build-web/engine and ../build-web/site). The engine's
// belvane.js, belvane.wasm and belvane.worker.js (the helper threads')
// come from the emscripten build. The opening names come from Debian's
// pgn-extract eco.pgn (BELVANE_ECO_PGN names another copy), read here.
import { copyFileSync, mkdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';
import { buildOpeningTable } from './src/openings.js';

const here = dirname(fileURLToPath(import.meta.url));
const engineFolder = resolve(process.argv[2] ?? join(here, '../build-web/engine'));
const site = resolve(process.argv[3] ?? join(here, '../build-web/site'));
const ecoPgn = process.env.BELVANE_ECO_PGN ?? '/usr/share/pgn-extract/eco.pgn';

// The page imports the table as the module "belvane:openings".
const openings = {
  name: 'openings',
  setup(build) {
    build.onResolve({ filter: /^belvane:openings$/ }, () => ({ path: ecoPgn, namespace: 'openings' }));
    build.onLoad({ filter: /.*/, namespace: 'openings' }, () => ({
      contents: `export default ${JSON.stringify(buildOpeningTable(readFileSync(ecoPgn, 'utf8')))};`,
      loader: 'js',
    }));
  },
};

mkdirSync(site, { recursive: true });
await esbuild.build({
  entryPoints: { app: join(here, 'src/main.js'), 'engine-worker': join(here, 'src/engine-worker.js') },
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2022',
  outdir: site,
  logLevel: 'warning',
  plugins: [openings],
});
await esbuild.build({
  entryPoints: { app: join(here, 'src/style.css') },
  bundle: true,
  minify: true,
  outdir: site,
  logLevel: 'warning',
});
for (const file of ['index.html', 'sw.js']) copyFileSync(join(here, file), join(site, file));
for (const file of ['belvane.js', 'belvane.wasm', 'belvane.worker.js']) {
  copyFileSync(join(engineFolder, file), join(site, file));
}
console.log(`page built in ${site}`);
