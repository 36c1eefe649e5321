// Builds the page into a folder of static files:
//   node build.mjs [ENGINE_BUILD_FOLDER] [SITE_FOLDER]
// (defaults ../build-web/engine and ../build-web/site). The engine's
// belvane.js and belvane.wasm come from the emscripten build.
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));
const engineFolder = resolve(process.argv[2] ?? join(here, '../build-web/engine'));
const site = resolve(process.argv[3] ?? join(here, '../build-web/site'));

mkdirSync(site, { recursive: true });
await esbuild.build({
  entryPoints: { app: join(here, 'src/main.js'), 'engine-worker': join(here, 'src/engine-worker.js') },
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2022',
  outdir: site,
  logLevel: 'warning',
});
await esbuild.build({
  entryPoints: { app: join(here, 'src/style.css') },
  bundle: true,
  minify: true,
  outdir: site,
  logLevel: 'warning',
});
for (const file of ['index.html', 'sw.js']) copyFileSync(join(here, file), join(site, file));
for (const file of ['belvane.js', 'belvane.wasm']) copyFileSync(join(engineFolder, file), join(site, file));
console.log(`page built in ${site}`);
