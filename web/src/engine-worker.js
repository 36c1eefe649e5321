// The engine's Web Worker: its first message brings the input ring and the
// threads the engine may use; then the module starts (with a pool of
// Workers for its helper threads) and runs the engine's own main loop,
// which never returns to this worker's event loop. Every line the engine
// prints is posted to the page.
import { InputRing } from './input-ring.js';

self.onmessage = (event) => {
  self.onmessage = null;
  importScripts('belvane.js');
  self.Belvane({
    belvaneInput: new InputRing(event.data.ring),
    belvaneThreads: event.data.threads,
    // The helper threads' Workers load the module from here: a worker has
    // no script element to tell them.
    mainScriptUrlOrBlob: new URL('belvane.js', self.location.href).href,
    print: (line) => self.postMessage(line),
    printErr: (line) => self.postMessage(`info string ${line}`),
  });
};
