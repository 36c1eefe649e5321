// The node thread of node-engine.mjs: what src/engine-worker.js does in the
// browser, with the module loaded from the file system.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { parentPort, workerData } from 'node:worker_threads';
import { InputRing } from '../src/input-ring.js';

const require = createRequire(import.meta.url);

parentPort.once('message', ({ ring, threads }) => {
  const Belvane = require(workerData.modulePath);
  Belvane({
    belvaneInput: new InputRing(ring),
    belvaneThreads: threads,
    print: (line) => parentPort.postMessage(line),
    printErr: (line) => parentPort.postMessage(`info string ${line}`),
    wasmBinary: readFileSync(workerData.modulePath.replace(/\.js$/, '.wasm')),
  });
});
