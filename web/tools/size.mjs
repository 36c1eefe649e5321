// Compressed sizes of the built site: the engine module with its embedded
// data (books, settings), and the whole page.
//   node tools/size.mjs [SITE_FOLDER]   (default ../build-web/site)
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, gzipSync } from 'node:zlib';

const site = resolve(process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '../../build-web/site'));
const MODULE_FILES = ['belvane.js', 'belvane.wasm', 'belvane.worker.js'];

function sizes(files) {
  const total = { raw: 0, gzip: 0, brotli: 0 };
  for (const file of files) {
    const bytes = readFileSync(join(site, file));
    total.raw += bytes.length;
    total.gzip += gzipSync(bytes, { level: 9 }).length;
    total.brotli += brotliCompressSync(bytes).length;
  }
  return `${total.raw} bytes, gzip ${total.gzip}, brotli ${total.brotli}`;
}

console.log(`engine module and its data (${MODULE_FILES.join(', ')}): ${sizes(MODULE_FILES)}`);
console.log(`whole site (${readdirSync(site).length} files): ${sizes(readdirSync(site))}`);
