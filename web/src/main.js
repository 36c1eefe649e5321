// The page: a game against Belvane at a chosen level, or analysis of any
// position, on a chessground board.
import { Chessground } from 'chessground';
import { chessgroundDests } from 'chessops/compat';
import { makeFen } from 'chessops/fen';
import { parseSquare } from 'chessops/util';
import { Engine } from './engine.js';
import { Game, positionFromFen, sanVariation } from './game.js';

const LEVEL_STEP = 50;
const FULL_STRENGTH = 'full';

const $ = (id) => document.getElementById(id);
let engine = null;
const page = {
  game: new Game(),
  mode: 'play', // or 'analysis'
  player: 'white',
  analysing: false,
  lines: [],
  ready: false,
  freshGame: true, // the engine hears "ucinewgame" before its next search
};

const board = Chessground($('board'), {
  movable: { free: false, showDests: true, events: { after: onBoardMove } },
  premovable: { enabled: false },
  animation: { duration: 150 },
});

function engineColor() {
  return page.player === 'white' ? 'black' : 'white';
}

function playerName(color) {
  if (page.mode === 'analysis') return '?';
  if (color === page.player) return 'You';
  const level = $('level').value;
  return level === FULL_STRENGTH ? 'Belvane' : `Belvane (level ${level})`;
}

// Board, move list, status and PGN from the game record.
function render() {
  const position = page.game.position();
  const end = page.game.end();
  const lastMove = page.game.moves.at(-1);
  const canMove = !end && (page.mode === 'analysis' || position.turn === page.player);
  board.set({
    fen: makeFen(position.toSetup()),
    turnColor: position.turn,
    check: position.isCheck() ? position.turn : false,
    lastMove: lastMove ? [lastMove.uci.slice(0, 2), lastMove.uci.slice(2, 4)] : undefined,
    movable: { color: canMove ? (page.mode === 'analysis' ? position.turn : page.player) : undefined,
      dests: canMove ? chessgroundDests(position) : new Map() },
  });
  renderMoves();
  $('pgn').value = page.game.pgn(playerName('white'), playerName('black'));
  $('status').textContent = statusText(position, end);
}

function statusText(position, end) {
  if (!page.ready) return 'Starting the engine…';
  if (end) return end.reason;
  if (page.mode === 'analysis') return `${capitalise(position.turn)} to move.`;
  if (position.turn === page.player) return position.isCheck() ? 'Check! Your move.' : 'Your move.';
  return 'Belvane is thinking…';
}

function capitalise(text) {
  return text[0].toUpperCase() + text.slice(1);
}

function renderMoves() {
  const list = $('moves');
  list.replaceChildren();
  const white = page.game.replay(0).position.turn === 'white';
  let item = null;
  page.game.moves.forEach(({ san }, ply) => {
    const whiteMove = white ? ply % 2 === 0 : ply % 2 === 1;
    if (!item || whiteMove) {
      item = document.createElement('li');
      list.append(item);
      if (!whiteMove) item.append(Object.assign(document.createElement('span'), { className: 'san', textContent: '…' }));
    }
    item.append(Object.assign(document.createElement('span'), { className: 'san', textContent: san }));
  });
  list.scrollTop = list.scrollHeight;
}

// A move made on the board: a pawn reaching the last rank asks first.
async function onBoardMove(orig, dest) {
  const position = page.game.position();
  const piece = position.board.get(parseSquare(orig));
  const lastRank = dest[1] === '8' || dest[1] === '1';
  const promotion = piece && piece.role === 'pawn' && lastRank ? await choosePromotion(piece.color) : '';
  if (!page.game.play(orig + dest + promotion)) {
    render();
    return;
  }
  refresh();
}

// The promotion dialog; resolves to the role's UCI letter.
function choosePromotion(color) {
  const dialog = $('promotion');
  dialog.className = color;
  dialog.hidden = false;
  return new Promise((resolve) => {
    dialog.onclick = (event) => {
      const role = event.target.dataset.role;
      if (!role) return;
      dialog.hidden = true;
      resolve({ queen: 'q', rook: 'r', bishop: 'b', knight: 'n' }[role]);
    };
  });
}

// Shows the game and lets the engine do its part: analyse, or reply in a game.
function refresh() {
  render();
  if (page.mode === 'analysis') {
    if (page.analysing) analyse();
  } else {
    engineTurn();
  }
}

// In a game, the engine moves when it is its turn and the game goes on.
async function engineTurn() {
  const position = page.game.position();
  if (!page.ready || page.mode !== 'play' || page.game.end() || position.turn !== engineColor()) return;
  const level = $('level').value;
  const limited = level !== FULL_STRENGTH;
  const commands = ['setoption name MultiPV value 1', `setoption name UCI_LimitStrength value ${limited}`];
  if (page.freshGame) commands.unshift('ucinewgame');
  page.freshGame = false;
  if (limited) commands.push(`setoption name UCI_Elo value ${level}`);
  commands.push(page.game.positionCommand());
  const moves = page.game.moves.length;
  const best = await engine.search(commands, `go movetime ${$('movetime').value}`);
  if (!best || page.mode !== 'play' || page.game.moves.length !== moves) return;
  page.game.play(best);
  render();
}

function analyse() {
  const lines = Number($('lines').value);
  const position = page.game.position();
  page.lines = [];
  if (page.game.end()) {
    stopAnalysis();
    return;
  }
  const commands = ['setoption name UCI_LimitStrength value false', `setoption name MultiPV value ${lines}`,
    page.game.positionCommand()];
  engine.search(commands, 'go infinite', (info) => showInfo(position, info));
}

function showInfo(position, info) {
  page.lines[info.multipv - 1] = info;
  const whiteView = position.turn === 'white' ? 1 : -1;
  if (info.multipv === 1) {
    $('analysis-info').textContent = `Depth ${info.depth} · ${Math.round((info.nps ?? 0) / 1000)} kN/s`;
    showEvaluation(info.score, whiteView);
  }
  const list = $('analysis-lines');
  list.replaceChildren(...page.lines.filter(Boolean).map((line) => {
    const item = document.createElement('li');
    item.append(Object.assign(document.createElement('b'), { textContent: scoreText(line.score, whiteView) }), ' ',
      Object.assign(document.createElement('span'), { className: 'pv', textContent: sanVariation(position, line.pv) }));
    return item;
  }));
}

function scoreText(score, whiteView) {
  if (score.kind === 'mate') return `#${score.value * whiteView}`;
  const pawns = (score.value * whiteView) / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

// The bar's white part: half for equality, nearly all for a won game.
function showEvaluation(score, whiteView) {
  const value = score.kind === 'mate' ? Math.sign(score.value) * 10000 : score.value;
  const share = 1 / (1 + Math.exp((-value * whiteView) / 400));
  $('eval-fill').style.height = `${(share * 100).toFixed(1)}%`;
  $('eval-bar').title = `Evaluation ${scoreText(score, whiteView)} (White's view)`;
}

function startAnalysis() {
  page.analysing = true;
  $('analyse').textContent = 'Stop analysis';
  analyse();
}

function stopAnalysis() {
  page.analysing = false;
  $('analyse').textContent = 'Start analysis';
  engine.stop();
}

function setMode(mode) {
  page.mode = mode;
  $('tab-play').classList.toggle('active', mode === 'play');
  $('tab-analysis').classList.toggle('active', mode === 'analysis');
  $('play-panel').hidden = mode !== 'play';
  $('analysis-panel').hidden = mode !== 'analysis';
  document.body.classList.toggle('analysis', mode === 'analysis');
  if (mode === 'play') stopAnalysis();
  else engine.stop();
  refresh();
}

function newGame(fen) {
  engine.stop();
  page.game = new Game(fen);
  if (page.mode === 'play') {
    page.player = $('color').value;
    board.set({ orientation: page.player });
    page.freshGame = true;
  }
  page.lines = [];
  $('analysis-lines').replaceChildren();
  refresh();
}

function takeBack() {
  engine.stop();
  const position = page.game.position();
  // In a game, back to the player's previous turn.
  const plies = page.mode === 'play' && position.turn === page.player ? 2 : 1;
  page.game.takeBack(plies);
  if (page.mode === 'play' && page.game.position().turn !== page.player) page.game.takeBack(1);
  refresh();
}

function setPositionFromFen() {
  const fen = $('fen').value;
  const { error } = positionFromFen(fen);
  $('fen-message').textContent = error ?? '';
  if (!error) newGame(fen);
}

function download(name, text) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'application/x-chess-pgn' }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

async function copyPgn() {
  try {
    await navigator.clipboard.writeText($('pgn').value);
    $('copy-pgn').textContent = 'Copied';
  } catch {
    $('pgn').select();
    $('copy-pgn').textContent = document.execCommand('copy') ? 'Copied' : 'Select and copy';
  }
  setTimeout(() => { $('copy-pgn').textContent = 'Copy'; }, 1500);
}

// The levels the engine offers: UCI_Elo's range in steps, then full strength.
function fillLevels(option) {
  const select = $('level');
  const min = Number(option?.min ?? 0);
  const max = Number(option?.max ?? 0);
  const levels = [];
  for (let elo = min; option && elo < max; elo += LEVEL_STEP) levels.push(String(elo));
  if (option) levels.push(String(max));
  select.replaceChildren(...levels.map((elo) => new Option(`${elo} Elo`, elo)),
    new Option('Full strength', FULL_STRENGTH));
  select.value = option?.default ?? FULL_STRENGTH;
}

function connect() {
  $('tab-play').onclick = () => setMode('play');
  $('tab-analysis').onclick = () => setMode('analysis');
  $('new-game').onclick = () => newGame(page.game.startFen);
  $('takeback').onclick = takeBack;
  $('flip').onclick = () => board.toggleOrientation();
  $('analyse').onclick = () => (page.analysing ? stopAnalysis() : startAnalysis());
  $('lines').onchange = () => page.analysing && analyse();
  $('set-fen').onclick = setPositionFromFen;
  $('fen').onkeydown = (event) => event.key === 'Enter' && setPositionFromFen();
  $('copy-pgn').onclick = copyPgn;
  $('download-pgn').onclick = () => download('belvane.pgn', $('pgn').value);
}

async function start() {
  engine = new Engine(new Worker('engine-worker.js'));
  connect();
  render();
  await engine.start();
  fillLevels(engine.options.get('UCI_Elo'));
  page.ready = true;
  $('engine-state').textContent = 'Engine ready';
  document.body.dataset.engine = 'ready';
  newGame();
}

// The service worker keeps the page for offline use and, on a host that
// does not send the isolation headers, adds them (after one reload).
async function isolated() {
  if (!('serviceWorker' in navigator)) return crossOriginIsolated;
  await navigator.serviceWorker.register('sw.js');
  if (crossOriginIsolated) return true;
  await navigator.serviceWorker.ready;
  if (sessionStorage.getItem('isolation-reload')) return false;
  sessionStorage.setItem('isolation-reload', '1');
  location.reload();
  return false;
}

isolated().then((ok) => {
  if (ok) start();
  else $('engine-state').textContent = 'This browser cannot run the engine here (no cross-origin isolation).';
});
