// A static server for the built page with the headers of cross-origin
// isolation, which the engine's shared input ring needs:
//   node serve.mjs [SITE_FOLDER] [PORT]   (defaults ../build-web/site, 8080)
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

const HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
  'Cache-Control': 'no-cache',
};

// Serves root on port (0: any free port); resolves to the server once it
// listens. Without isolation it serves as a plain static host would.
export function serve(root, port = 0, { host = '127.0.0.1', isolation = true } = {}) {
  const headers = isolation ? HEADERS : { 'Cache-Control': 'no-cache' };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = join(root, normalize(path.endsWith('/') ? `${path}index.html` : path));
    let found = file.startsWith(root);
    try {
      found = found && statSync(file).isFile();
    } catch {
      found = false;
    }
    if (!found) {
      response.writeHead(404, { ...headers, 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  return new Promise((done) => server.listen(port, host, () => done(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = resolve(process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '../build-web/site'));
  const server = await serve(root, Number(process.argv[3] ?? 8080));
  console.log(`Belvane in the browser: http://localhost:${server.address().port}/ (Ctrl-C ends)`);
}
