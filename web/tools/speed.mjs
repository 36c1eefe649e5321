// The module's speed against the native engine's, in one run:
//   node tools/speed.mjs [DEPTH [THREADS]]   (default 8; after scripts/web
//                          --no-serve and a native build in build/)
// 1. belvane-bench search DEPTH, native and WebAssembly (node): nodes per
//    processor second on the bench positions, one thread, and their ratio.
// 2. The same searches through the protocol ("go depth DEPTH" on each
//    position): the module behind the page's input ring, the native engine
//    behind a pipe. What the ring costs shows against the bench, next to
//    what the pipe costs the native engine.
// 3. Threads: nodes per second of the wall clock with one thread and with
//    THREADS (default: the cores this process may use, less one, as the
//    page offers), "go movetime" on each position, the module against the
//    native engine.
// 4. How long "stop" takes to end "go infinite" and "isready" to be
//    answered during a search, through the ring, with THREADS threads.
// Usage: node tools/speed.mjs [DEPTH [THREADS]]
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { createInterface } from 'node:readline';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseInfo } from '../src/engine.js';
import { startNodeEngine } from './node-engine.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '../..');
const depth = Number(process.argv[2] ?? 8);
const threads = Number(process.argv[3] ?? Math.max(1, availableParallelism() - 1));
const MOVETIME_MS = 1000;
const nativeBenchPath = resolve(process.env.BELVANE_BENCH ?? join(root, 'build/belvane-bench'));
const nativeEngine = join(dirname(nativeBenchPath), 'belvane');
const wasmBench = resolve(join(root, 'build-web/engine/belvane-bench.js'));
const LATENCY_TRIALS = 10;
const SEARCH_BEFORE_STOP_MS = 500;

function benchFigures(command, args) {
  const output = execFileSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 24 });
  const figure = (label) => Number(new RegExp(`^${label}: (\\d+)$`, 'm').exec(output)[1]);
  return { signature: figure('signature'), nps: figure('nodes per processor second') };
}

// Runs the searches twice and measures the second time: the first lets
// V8 move the hot functions from its baseline compiler to its optimising one.
async function ringFigures(engine, positions) {
  await ringPass(engine, positions);
  const cpuStart = process.cpuUsage();
  const nodes = await ringPass(engine, positions);
  const cpu = process.cpuUsage(cpuStart);
  return { nodes, nps: Math.round((nodes * 1e6) / (cpu.user + cpu.system)) };
}

async function ringPass(engine, positions) {
  let nodes = 0;
  let lastNodes = 0;
  for (const fen of positions) {
    await engine.search(['ucinewgame', `position fen ${fen}`], `go depth ${depth}`, (info) => {
      lastNodes = info.nodes;
    });
    nodes += lastNodes;
  }
  return nodes;
}

// The native engine behind a pipe, with the same hash size as the module,
// behind a client with the page's search(commands, go, onInfo); processorMs
// reads its processor time from /proc.
function pipeEngine() {
  const child = spawn(nativeEngine, [], { cwd: join(root, 'data'), stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  let onInfo = () => {};
  lines.on('line', (line) => {
    const info = parseInfo(line);
    if (info) onInfo(info);
    if (waiting.length > 0 && line.startsWith(waiting[0].prefix)) waiting.shift().done();
  });
  const send = (command, prefix) => new Promise((done) => {
    waiting.push({ prefix, done });
    child.stdin.write(prefix === 'readyok' ? `${command}\nisready\n` : `${command}\n`);
  });
  return {
    start: () => send('uci\nsetoption name Hash value 32', 'readyok'),
    async search(commands, go, infoListener = () => {}) {
      await send(commands.join('\n'), 'readyok');
      onInfo = infoListener;
      await send(go, 'bestmove');
      onInfo = () => {};
    },
    processorMs() {
      const fields = readFileSync(`/proc/${child.pid}/stat`, 'utf8').split(') ')[1].split(' ');
      return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;
    },
    close: () => child.stdin.end('quit\n'),
  };
}

async function pipeFigures(engine, positions) {
  let nodes = 0;
  let lastNodes = 0;
  const start = engine.processorMs();
  for (const fen of positions) {
    await engine.search(['ucinewgame', `position fen ${fen}`], `go depth ${depth}`, (info) => {
      lastNodes = info.nodes;
    });
    nodes += lastNodes;
  }
  const ms = engine.processorMs() - start;
  return { nodes, nps: Math.round((nodes * 1000) / ms) };
}

// Nodes per second of the wall clock with count threads: the engine's own
// nodes and time of its last line, MOVETIME_MS on each position, searched
// (the book off).
async function threadFigures(engine, positions, count) {
  let nodes = 0;
  let ms = 0;
  for (const fen of positions) {
    let last = null;
    await engine.search([`setoption name Threads value ${count}`, 'setoption name OwnBook value false', 'ucinewgame',
      `position fen ${fen}`],
      `go movetime ${MOVETIME_MS}`, (info) => {
        last = info;
      });
    // A position with one legal move is answered at once, with no line.
    if (!last) continue;
    nodes += last.nodes;
    ms += last.time;
  }
  return Math.round((nodes * 1000) / ms);
}

async function latencies(engine, command) {
  const times = [];
  for (let trial = 0; trial < LATENCY_TRIALS; ++trial) {
    const search = engine.search([`setoption name Threads value ${threads}`, 'position startpos'], 'go infinite');
    await new Promise((done) => setTimeout(done, SEARCH_BEFORE_STOP_MS));
    const start = performance.now();
    if (command === 'stop') await engine.stop();
    else await engine.ready();
    times.push(performance.now() - start);
    if (command !== 'stop') await engine.stop();
    await search;
  }
  times.sort((a, b) => a - b);
  return `median ${times[times.length >> 1].toFixed(1)} ms, max ${times.at(-1).toFixed(1)} ms`;
}

const positions = execFileSync(nativeBenchPath, ['positions'], { encoding: 'utf8' }).trim().split('\n');
const nativeBench = benchFigures(nativeBenchPath, ['search', String(depth)]);
const wasm = benchFigures(process.execPath, ['--no-experimental-fetch', wasmBench, 'search', String(depth)]);
console.log(`depth ${depth}, ${positions.length} positions, one thread`);
console.log(`native bench:      ${nativeBench.nps} nodes per processor second (signature ${nativeBench.signature})`);
console.log(`WebAssembly bench: ${wasm.nps} nodes per processor second (signature ${wasm.signature})`);
console.log(`WebAssembly / native: ${(wasm.nps / nativeBench.nps).toFixed(2)}`);

const engine = startNodeEngine(undefined, threads);
await engine.start();
const ring = await ringFigures(engine, positions);
const native = pipeEngine();
await native.start();
const pipe = await pipeFigures(native, positions);
console.log(`module through the input ring: ${ring.nps} nodes per processor second (${ring.nodes} nodes),`
  + ` ${(ring.nps / wasm.nps).toFixed(3)} of its bench`);
console.log(`native engine through a pipe:  ${pipe.nps} nodes per processor second (${pipe.nodes} nodes),`
  + ` ${(pipe.nps / nativeBench.nps).toFixed(3)} of its bench`);

console.log(`threads: go movetime ${MOVETIME_MS} on each position, nodes per second of the wall clock`);
for (const count of [...new Set([1, threads])]) {
  const web = await threadFigures(engine, positions, count);
  const machine = await threadFigures(native, positions, count);
  console.log(`${String(count).padStart(2)} threads: WebAssembly ${web}, native ${machine},`
    + ` WebAssembly / native ${(web / machine).toFixed(2)}`);
}
native.close();
console.log(`with ${threads} threads:`);
console.log(`stop ends go infinite: ${await latencies(engine, 'stop')}`);
console.log(`isready answered during a search: ${await latencies(engine, 'isready')}`);
engine.close();
