// The engine's Web Worker: its first message brings the input ring; then
// the module starts and runs the engine's own main loop, which never
// returns to this worker's event loop. Every line the engine prints is
// posted to the page.
import { InputRing } from './input-ring.js';

self.onmessage = (event) => {
  self.onmessage = null;
  importScripts('belvane.js');
  self.Belvane({
    belvaneInput: new InputRing(event.data.ring),
    print: (line) => self.postMessage(line),
    printErr: (line) => self.postMessage(`info string ${line}`),
  });
};
