// The engine module in a node thread, behind the page's own UCI client: the
// same input ring and the same module as in the browser, for the tests and
// the benchmarks that need no page.
import { Worker } from 'node:worker_threads';
import { fileURLToPath } from 'node:url';
import { dirname, join, resolve } from 'node:path';
import { Engine } from '../src/engine.js';

const here = dirname(fileURLToPath(import.meta.url));
export const DEFAULT_MODULE = resolve(process.env.BELVANE_WEB_ENGINE ?? join(here, '../../build-web/engine/belvane.js'));

// A worker_threads Worker with the Web Worker's onmessage and postMessage.
class NodeWorker {
  constructor(modulePath) {
    this.thread = new Worker(join(here, 'node-engine-thread.mjs'), { workerData: { modulePath } });
    this.thread.on('message', (data) => this.onmessage?.({ data }));
  }

  postMessage(message) {
    this.thread.postMessage(message);
  }

  terminate() {
    return this.thread.terminate();
  }
}

export function startNodeEngine(modulePath = DEFAULT_MODULE, threads = 1) {
  const worker = new NodeWorker(modulePath);
  const engine = new Engine(worker, threads);
  engine.close = () => worker.terminate();
  return engine;
}
