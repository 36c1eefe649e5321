// The engine module through the page's input ring and UCI client, in a
// node thread: commands reach a running search, the module searches, and
// with threads offered it searches with them.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startNodeEngine } from '../tools/node-engine.mjs';

let engine;
let lines;
before(async () => {
  engine = startNodeEngine();
  lines = [];
  engine.listeners.add((line) => lines.push(line));
  await engine.start();
});
after(() => engine.close());

test('the handshake lists the strength levels and no tablebase in use', () => {
  const elo = engine.options.get('UCI_Elo');
  assert.equal(elo.type, 'spin');
  assert.ok(Number(elo.min) < Number(elo.max));
  assert.equal(engine.options.get('GaviotaTbPath').default, '<empty>');
  assert.equal(engine.options.get('Hash').default, '32');
});

test('isready is answered during go infinite, and stop ends it with a legal best move', async () => {
  const best = engine.search(['position startpos moves e2e4'], 'go infinite');
  await engine.nextLine((line) => /^info depth 6 /.test(line));
  const start = lines.length;
  await engine.ready();
  const answered = lines.slice(start);
  assert.ok(!answered.some((line) => line.startsWith('bestmove')), 'readyok came before the search ended');
  await engine.stop();
  assert.equal(await best, null);
  assert.match(lines.findLast((line) => line.startsWith('bestmove')), /^bestmove [a-h][1-8][a-h][1-8] /);
});

test('a fixed-depth search finds the mate in one', async () => {
  const best = await engine.search(['ucinewgame', 'position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1'], 'go depth 4');
  assert.equal(best, 'a1a8');
  assert.match(lines.findLast((line) => line.startsWith('info depth 4 ')), / score mate 1 .* pv a1a8$/);
});

test('threads offered become the Threads option\'s range, and a search with them stops when asked', async () => {
  const threaded = startNodeEngine(undefined, 3);
  try {
    await threaded.start();
    assert.equal(threaded.options.get('Threads').max, '3');
    let nodes = 0;
    const best = threaded.search(['setoption name Threads value 3', 'position startpos'], 'go infinite', (info) => {
      nodes = info.nodes;
    });
    await threaded.nextLine((line) => /^info depth 8 /.test(line));
    await threaded.stop();
    assert.equal(await best, null);
    assert.ok(nodes > 0);
    const mate = await threaded.search(['ucinewgame', 'position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1'], 'go depth 6');
    assert.equal(mate, 'a1a8');
  } finally {
    await threaded.close();
  }
});
