// The module's speed against the native engine's, in one run:
//   node tools/speed.mjs [DEPTH]   (default 8; after scripts/web --no-serve
//                                   and a native build in build/)
// 1. belvane-bench search DEPTH, native and WebAssembly (node): nodes per
//    processor second on the bench positions, one thread, and their ratio.
// 2. The same searches through the protocol ("go depth DEPTH" on each
//    position): the module behind the page's input ring, the native engine
//    behind a pipe. What the ring costs shows against the bench, next to
//    what the pipe costs the native engine.
// 3. How long "stop" takes to end "go infinite" and "isready" to be
//    answered during a search, through the ring.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startNodeEngine } from './node-engine.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '../..');
const depth = Number(process.argv[2] ?? 8);
const nativeBench = resolve(process.env.BELVANE_BENCH ?? join(root, 'build/belvane-bench'));
const nativeEngine = join(dirname(nativeBench), 'belvane');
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

// The native engine behind a pipe, with the same hash size as the module;
// its processor time from /proc.
async function pipeFigures(positions) {
  const child = spawn(nativeEngine, [], { cwd: join(root, 'data'), stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  let lastNodes = 0;
  lines.on('line', (line) => {
    const nodes = / nodes (\d+) /.exec(line);
    if (nodes) lastNodes = Number(nodes[1]);
    if (waiting.length > 0 && line.startsWith(waiting[0].prefix)) waiting.shift().done();
  });
  const send = (command, prefix) => new Promise((done) => {
    waiting.push({ prefix, done });
    child.stdin.write(prefix === 'readyok' ? `${command}\nisready\n` : `${command}\n`);
  });
  const processorMs = () => {
    const fields = readFileSync(`/proc/${child.pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;
  };
  await send('uci\nsetoption name Hash value 32', 'readyok');
  let nodes = 0;
  const start = processorMs();
  for (const fen of positions) {
    await send(`ucinewgame\nposition fen ${fen}`, 'readyok');
    await send(`go depth ${depth}`, 'bestmove');
    nodes += lastNodes;
  }
  const ms = processorMs() - start;
  child.stdin.end('quit\n');
  return { nodes, nps: Math.round((nodes * 1000) / ms) };
}

async function latencies(engine, command) {
  const times = [];
  for (let trial = 0; trial < LATENCY_TRIALS; ++trial) {
    const search = engine.search(['position startpos'], 'go infinite');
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

const positions = execFileSync(nativeBench, ['positions'], { encoding: 'utf8' }).trim().split('\n');
const native = benchFigures(nativeBench, ['search', String(depth)]);
const wasm = benchFigures(process.execPath, ['--no-experimental-fetch', wasmBench, 'search', String(depth)]);
console.log(`depth ${depth}, ${positions.length} positions, one thread`);
console.log(`native bench:      ${native.nps} nodes per processor second (signature ${native.signature})`);
console.log(`WebAssembly bench: ${wasm.nps} nodes per processor second (signature ${wasm.signature})`);
console.log(`WebAssembly / native: ${(wasm.nps / native.nps).toFixed(2)}`);

const engine = startNodeEngine();
await engine.start();
const ring = await ringFigures(engine, positions);
const pipe = await pipeFigures(positions);
console.log(`module through the input ring: ${ring.nps} nodes per processor second (${ring.nodes} nodes),`
  + ` ${(ring.nps / wasm.nps).toFixed(3)} of its bench`);
console.log(`native engine through a pipe:  ${pipe.nps} nodes per processor second (${pipe.nodes} nodes),`
  + ` ${(pipe.nps / native.nps).toFixed(3)} of its bench`);
console.log(`stop ends go infinite: ${await latencies(engine, 'stop')}`);
console.log(`isready answered during a search: ${await latencies(engine, 'isready')}`);
engine.close();
