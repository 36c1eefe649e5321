// The page's side of the engine: the input ring its worker reads and a
// small UCI client. Searches run one at a time; a new one first stops the
// running one and waits for its "bestmove". The worker is anything with
// postMessage and onmessage: the page's Web Worker, or a node thread.
import { InputRing } from './input-ring.js';

const RETRY_MS = 10;

export class Engine {
  // threads: the most search threads the engine may start (its pool of
  // Workers is made at start-up).
  constructor(worker, threads = 1) {
    const buffer = InputRing.create();
    this.ring = new InputRing(buffer);
    this.waiting = []; // lines that found no room in the ring yet
    this.listeners = new Set();
    this.options = new Map();
    this.running = null; // the running search's "bestmove" promise
    this.queue = Promise.resolve();
    this.generation = 0;
    this.worker = worker;
    this.worker.onmessage = (event) => this.listeners.forEach((listener) => listener(event.data));
    this.worker.postMessage({ ring: buffer, threads });
  }

  send(line) {
    this.waiting.push(line);
    this.flush();
  }

  flush() {
    while (this.waiting.length > 0 && this.ring.writeLine(this.waiting[0])) this.waiting.shift();
    if (this.waiting.length > 0) setTimeout(() => this.flush(), RETRY_MS);
  }

  // The first line that passes test; onLine sees every line before it.
  nextLine(test, onLine = () => {}) {
    return new Promise((resolve) => {
      const listener = (line) => {
        if (test(line)) {
          this.listeners.delete(listener);
          resolve(line);
        } else {
          onLine(line);
        }
      };
      this.listeners.add(listener);
    });
  }

  // The handshake: fills options (name to its "option" line's fields).
  async start() {
    const done = this.nextLine((line) => line === 'uciok', (line) => {
      const option = parseOption(line);
      if (option) this.options.set(option.name, option);
    });
    this.send('uci');
    await done;
    await this.ready();
  }

  ready() {
    const answer = this.nextLine((line) => line === 'readyok');
    this.send('isready');
    return answer;
  }

  // Runs commands (setoption, position) and then "go ..." once the running
  // search has stopped; onInfo gets each parsed "info" line until a later
  // search or a stop comes. Resolves to the best move, or null when a later
  // search or a stop came first.
  search(commands, go, onInfo = () => {}) {
    const generation = this.interrupt();
    const run = async () => {
      if (generation !== this.generation) return null;
      commands.forEach((command) => this.send(command));
      const bestMove = this.nextLine((line) => line.startsWith('bestmove'), (line) => {
        const info = parseInfo(line);
        if (info && generation === this.generation) onInfo(info);
      });
      this.send(go);
      this.running = bestMove;
      const line = await bestMove;
      this.running = null;
      return generation === this.generation ? line.split(/\s+/)[1] : null;
    };
    const result = this.queue.then(run);
    this.queue = result.catch(() => {});
    return result;
  }

  // Stops the running search and drops the queued ones; resolves when the
  // engine is free.
  stop() {
    this.interrupt();
    return this.queue;
  }

  // Ends what runs or waits; returns the new generation of searches.
  interrupt() {
    this.generation += 1;
    if (this.running && !this.running.stopSent) {
      this.running.stopSent = true;
      this.send('stop');
    }
    return this.generation;
  }
}

// "option name NAME type TYPE [default D] [min A] [max B]" into its fields.
export function parseOption(line) {
  const match = /^option name (.+?) type (\w+)(.*)$/.exec(line);
  if (!match) return null;
  const option = { name: match[1], type: match[2] };
  for (const [, key, value] of match[3].matchAll(/\b(default|min|max) (\S+)/g)) option[key] = value;
  return option;
}

// The fields of an "info" line that carries a line of play.
export function parseInfo(line) {
  if (!line.startsWith('info ') || !line.includes(' pv ')) return null;
  const words = line.split(/\s+/);
  const info = { multipv: 1, pv: [] };
  for (let i = 1; i < words.length; ++i) {
    const word = words[i];
    if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
    if (word === 'score') {
      info.score = { kind: words[i + 1], value: Number(words[i + 2]) };
      i += 2;
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') ++i;
    } else if (['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time'].includes(word)) {
      info[word] = Number(words[++i]);
    }
  }
  return info.score ? info : null;
}
