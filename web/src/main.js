// The page: a game against Belvane at a chosen level and time, or analysis
// of any position or imported game, on a chessground board.
import { Chessground } from 'chessground';
import { chessgroundDests } from 'chessops/compat';
import { normalizeMove } from 'chessops/chess';
import { parseSquare, parseUci } from 'chessops/util';
import openingTable from 'belvane:openings';
import { CHESS960_POSITIONS, chess960Fen, randomChess960Number } from './chess960.js';
import { Clock, clockText } from './clock.js';
import { Engine } from './engine.js';
import { Game, fenOf, parseTypedMove, positionFromFen, positionKey, sanVariation } from './game.js';
import { drawGraph, whiteShare } from './graph.js';
import { openingOf } from './openings.js';
import { Sounds, moveSound } from './sounds.js';
import { fenFromAddress, loadState, saveState, showFenInAddress } from './storage.js';

const LEVEL_STEP = 50;
const FULL_STRENGTH = 'full';
const CLOCK_TICK_MS = 100;
// How long the service worker may take to be ready before the page says it cannot run.
const SERVICE_WORKER_WAIT_MS = 4000;
// The depth of each search of "Evaluate every move", and of a draw offer's look.
const EVALUATION_DEPTH = 10;
// Belvane takes a draw when its own evaluation is no better than this.
const DRAW_ACCEPT_CENTIPAWNS = 0;
const PROMOTION_ROLES = { queen: 'q', rook: 'r', bishop: 'b', knight: 'n' };

const $ = (id) => document.getElementById(id);
const other = (color) => (color === 'white' ? 'black' : 'white');
let engine = null;
const sounds = new Sounds();
const page = {
  game: new Game(),
  ply: 0, // the position shown: after the first ply moves
  version: 0, // counts the changes of the game and of the position shown
  mode: 'play', // or 'analysis'
  player: 'white',
  analysing: false,
  analysis: null, // { key, lines, depth, nps }: what the engine found for the position of key
  evaluations: new Map(), // position key to { kind, value, depth }, White's view
  clock: null,
  drawOffer: false, // waiting for the engine's move to be answered
  promotion: null, // the open promotion dialog's resolve
  evaluatingGame: false,
  ready: false,
  freshGame: true, // the engine hears "ucinewgame" before its next search
};

const board = Chessground($('board'), {
  movable: { free: false, showDests: true, events: { after: onBoardMove } },
  animation: { duration: 150 },
});

// ---- State of the game

function atLatest() {
  return page.ply === page.game.moves.length;
}

function shownPosition() {
  return page.game.position(page.ply);
}

function engineColor() {
  return other(page.player);
}

function timeControl() {
  const [kind, value] = $('time').value.split(':');
  if (kind === 'move') return { movetime: Number(value) };
  const [minutes, increment] = value.split('+').map(Number);
  return { initialMs: minutes * 1000, incrementMs: increment * 1000 };
}

function playing() {
  return page.mode === 'play' && !page.game.end();
}

// The game or the position shown changed: what hung on the old one goes.
function changed() {
  page.version += 1;
  cancelPromotion();
  $('move-message').textContent = '';
}

// ---- Rendering

function playerName(color) {
  if (page.mode === 'analysis') return '?';
  if (color === page.player) return 'You';
  const level = $('level').value;
  return level === FULL_STRENGTH ? 'Belvane' : `Belvane (level ${level})`;
}

function render() {
  const position = shownPosition();
  const end = page.game.end(page.ply);
  renderBoard(position, end);
  renderMoves();
  renderAnalysis(position, end);
  renderGraph();
  renderClocks();
  $('status').textContent = statusText(position, end);
  $('opening').textContent = openingOf(openingTable, page.game.positions(), page.ply);
  $('current-fen').value = fenOf(position);
  $('pgn').value = page.game.pgn(playerName('white'), playerName('black'));
  $('chess960-note').hidden = !page.game.chess960 || !engine || engine.options.has('UCI_Chess960');
  for (const id of ['first', 'back']) $(id).disabled = page.ply === 0;
  for (const id of ['forward', 'last']) $(id).disabled = atLatest();
  $('offer-draw').disabled = !playing();
  $('resign').disabled = !playing();
  document.body.classList.toggle('flipped', board.state.orientation === 'black');
  keepBoardBounds();
  if (page.ready) {
    showFenInAddress(fenOf(position));
    save();
  }
}

// The bar and the clocks come and go beside the board and move it on the
// page; chessground keeps the board's place from its last layout, so it
// lays the board out again, or clicks would land on the wrong squares.
let boardLayout = '';
function keepBoardBounds() {
  const layout = `${page.mode} ${$('clock-top').hidden}`;
  if (layout === boardLayout) return;
  boardLayout = layout;
  board.redrawAll();
}

// Moves can be made on the position shown: in analysis always (the draw
// rules only inform), in a game at its latest position on the player's turn.
function movableColor(position, end) {
  if (!page.ready || (end && end.kind !== 'rule')) return undefined;
  if (page.mode === 'analysis') return position.turn;
  if (end || !atLatest()) return undefined;
  return page.player;
}

function renderBoard(position, end) {
  const color = movableColor(position, end);
  const lastMove = page.game.moves[page.ply - 1];
  const dests = color === position.turn ? chessgroundDests(position, { chess960: page.game.chess960 }) : new Map();
  board.set({
    fen: fenOf(position),
    turnColor: position.turn,
    check: position.isCheck() ? position.turn : false,
    lastMove: lastMove ? [lastMove.uci.slice(0, 2), lastMove.uci.slice(2, 4)] : undefined,
    movable: { color, dests },
    premovable: { enabled: page.mode === 'play' },
  });
  if (!color) board.cancelPremove();
  board.setAutoShapes(bestMoveArrow());
}

function statusText(position, end) {
  if (!page.ready) return 'Starting the engine…';
  if (end && page.mode === 'analysis' && end.kind === 'rule') {
    return `${end.reason} In analysis the moves go on.`;
  }
  if (end) return end.reason;
  if (page.mode === 'analysis' || !atLatest()) return `${capitalise(position.turn)} to move.`;
  if (position.turn === page.player) return position.isCheck() ? 'Check! Your move.' : 'Your move.';
  return 'Belvane is thinking…';
}

function capitalise(text) {
  return text[0].toUpperCase() + text.slice(1);
}

function renderMoves() {
  const list = $('moves');
  list.replaceChildren();
  page.game.moves.forEach(({ san }, ply) => {
    const { number, white } = page.game.moveNumber(ply);
    if (white || ply === 0) {
      list.append(Object.assign(document.createElement('span'), { className: 'number', textContent: `${number}.` }));
      if (!white) list.append(Object.assign(document.createElement('span'), { className: 'gap', textContent: '…' }));
    }
    const button = Object.assign(document.createElement('button'), { className: 'move san', textContent: san });
    button.dataset.ply = String(ply + 1);
    button.classList.toggle('current', ply + 1 === page.ply);
    button.onclick = () => showPly(ply + 1);
    list.append(button);
  });
  list.querySelector('.current')?.scrollIntoView({ block: 'nearest' });
}

// The lines and the bar belong to the position shown, or are cleared.
function renderAnalysis(position, end) {
  const whiteView = position.turn === 'white' ? 1 : -1;
  const analysis = page.analysis?.key === positionKey(position) ? page.analysis : null;
  const lines = analysis ? analysis.lines.filter(Boolean) : [];
  $('analysis-lines').replaceChildren(...lines.map((line) => {
    const item = document.createElement('li');
    item.append(Object.assign(document.createElement('b'), { textContent: scoreText(line.score, whiteView) }), ' ',
      Object.assign(document.createElement('span'), { className: 'pv', textContent: sanVariation(position, line.pv) }));
    return item;
  }));
  if (end && end.kind !== 'rule') {
    $('analysis-info').textContent = end.reason;
    showBar(end.kind === 'mate' ? { kind: 'mate', value: -whiteView } : { kind: 'cp', value: 0 }, end.reason);
  } else if (analysis && lines.length > 0) {
    $('analysis-info').textContent = `Depth ${analysis.depth} · ${Math.round((analysis.nps ?? 0) / 1000)} kN/s`;
    showBar({ kind: lines[0].score.kind, value: lines[0].score.value * whiteView },
      scoreText(lines[0].score, whiteView));
  } else {
    $('analysis-info').textContent = '';
    showBar(null, 'none');
  }
}

function scoreText(score, whiteView) {
  if (score.kind === 'mate') return `#${score.value * whiteView}`;
  const pawns = (score.value * whiteView) / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

// score: White's view, or null for none (the bar at half).
function showBar(score, text) {
  const share = score ? whiteShare(score) : 0.5;
  $('eval-fill').style.height = `${(share * 100).toFixed(1)}%`;
  $('eval-bar').title = `Evaluation ${text} (White's view)`;
  $('eval-bar').dataset.score = score ? text : '';
}

function bestMoveArrow() {
  const position = shownPosition();
  const best = page.mode === 'analysis' && page.analysis?.key === positionKey(position) ? page.analysis.lines[0] : null;
  if (!best || best.pv.length === 0) return [];
  return [{ orig: best.pv[0].slice(0, 2), dest: best.pv[0].slice(2, 4), brush: 'paleGreen' }];
}

function renderGraph() {
  const scores = page.game.positions().map((position) => page.evaluations.get(positionKey(position)));
  const svg = $('graph');
  // (An SVG element has no hidden property: its attribute it is.)
  const hidden = page.game.moves.length === 0 || !scores.some(Boolean);
  svg.toggleAttribute('hidden', hidden);
  if (!hidden) drawGraph(svg, scores, page.ply, showPly);
}

function renderClocks() {
  const { clock } = page;
  const shown = page.mode === 'play' && clock;
  const bottom = board.state.orientation;
  for (const [id, color] of [['clock-bottom', bottom], ['clock-top', other(bottom)]]) {
    const element = $(id);
    element.hidden = !shown;
    if (!shown) continue;
    const left = clock.left(color, performance.now());
    element.textContent = `${capitalise(color)} ${clockText(left)}`;
    element.classList.toggle('running', clock.running === color);
    element.classList.toggle('low', left < 10000);
    element.dataset.color = color;
  }
}

// ---- Moves

// A move made on the board: a pawn reaching the last rank asks first (a
// premove becomes a queen).
async function onBoardMove(orig, dest, meta = {}) {
  const position = shownPosition();
  const piece = position.board.get(parseSquare(orig));
  const lastRank = dest[1] === '8' || dest[1] === '1';
  let promotion = '';
  if (piece && piece.role === 'pawn' && lastRank) {
    const version = page.version;
    promotion = meta.premove ? 'q' : await choosePromotion(piece.color);
    if (!promotion || version !== page.version) {
      render();
      return;
    }
  }
  if (!makeMove(parseUci(orig + dest + promotion))) render();
}

// Plays move (a chessops move) on the position shown, for the side to move;
// false when it cannot be played there.
function makeMove(move) {
  const before = shownPosition();
  if (!movableColor(before, page.game.end(page.ply)) || !move) return false;
  const normal = normalizeMove(before, move);
  if (!page.game.play(normal, page.ply)) return false;
  moved(before, normal);
  refresh();
  return true;
}

// After a move on the position shown: the next position, its sound and the clock.
function moved(before, move) {
  page.ply += 1;
  changed();
  const after = shownPosition();
  const end = page.game.end(page.ply);
  sounds.play(end && end.kind !== 'rule' ? 'end' : moveSound(before, move, after));
  if (page.mode === 'play' && page.clock) {
    if (end) page.clock.pause(performance.now());
    else page.clock.moved(before.turn, performance.now());
  }
}

// The promotion dialog; resolves to the role's UCI letter, or null when
// cancelled or when the game moved on under it.
function choosePromotion(color) {
  cancelPromotion();
  const dialog = $('promotion');
  dialog.className = color;
  dialog.hidden = false;
  dialog.querySelector('button').focus();
  return new Promise((resolve) => {
    page.promotion = resolve;
    dialog.onclick = (event) => {
      const { role } = event.target.dataset;
      if (role) closePromotion(PROMOTION_ROLES[role] ?? null);
    };
  });
}

function closePromotion(choice) {
  const resolve = page.promotion;
  page.promotion = null;
  $('promotion').hidden = true;
  resolve?.(choice);
}

function cancelPromotion() {
  if (page.promotion) closePromotion(null);
}

function playTypedMove() {
  const text = $('move-text').value;
  const move = parseTypedMove(shownPosition(), text);
  if (!move || !makeMove(move)) {
    $('move-message').textContent = `Not a move you can play here: ${text.trim() || '(nothing typed)'}.`;
    return;
  }
  $('move-text').value = '';
}

// ---- Moving through the game

function showPly(ply) {
  const target = Math.max(0, Math.min(ply, page.game.moves.length));
  if (target === page.ply) return;
  page.ply = target;
  changed();
  refresh();
}

function navigationKey(event) {
  if (event.target.closest('input, textarea, select') || event.altKey || event.ctrlKey || event.metaKey) return;
  const steps = { ArrowLeft: page.ply - 1, ArrowRight: page.ply + 1, ArrowUp: 0, Home: 0,
    ArrowDown: page.game.moves.length, End: page.game.moves.length };
  if (!(event.key in steps)) return;
  event.preventDefault();
  showPly(steps[event.key]);
}

// ---- The engine's part

// Shows the game and lets the engine do its part: analyse, or reply in a game.
function refresh() {
  render();
  if (page.mode === 'analysis') {
    if (page.analysing) analyse();
  } else {
    engineTurn();
  }
}

function threadsFor(level) {
  return level === FULL_STRENGTH ? Number($('threads').value) : 1;
}

// The options of a search: strength, threads, lines and the variant.
function searchOptions({ level = FULL_STRENGTH, lines = 1 } = {}) {
  const limited = level !== FULL_STRENGTH;
  const commands = [`setoption name MultiPV value ${lines}`, `setoption name UCI_LimitStrength value ${limited}`,
    `setoption name Threads value ${threadsFor(level)}`];
  if (limited) commands.push(`setoption name UCI_Elo value ${level}`);
  if (engine.options.has('UCI_Chess960')) commands.push(`setoption name UCI_Chess960 value ${page.game.chess960}`);
  return commands;
}

function positionCommand(plies) {
  return page.game.positionCommand(plies, engine.options.has('UCI_Chess960'));
}

// Keeps a score (the side to move's view) of position as White sees it.
function recordEvaluation(position, info) {
  const key = positionKey(position);
  const known = page.evaluations.get(key);
  if (known && known.depth > info.depth) return;
  const whiteView = position.turn === 'white' ? 1 : -1;
  page.evaluations.set(key, { kind: info.score.kind, value: info.score.value * whiteView, depth: info.depth });
}

// A mate or a stalemate needs no search: the side to move is mated, or it is a draw.
function recordFinalEvaluation(position) {
  const score = position.isCheckmate() ? { kind: 'mate', value: position.turn === 'white' ? -1 : 1 }
    : { kind: 'cp', value: 0 };
  page.evaluations.set(positionKey(position), { ...score, depth: Infinity });
}

// A search that keeps its last principal line: { best, last } (best null
// when a later search or a stop came first, last null when no line came).
async function searchLine(commands, go) {
  let last = null;
  const best = await engine.search(commands, go, (info) => {
    if (info.multipv === 1) last = info;
  });
  return { best, last };
}

// In a game, the engine moves when it is its turn and the game goes on.
async function engineTurn() {
  const position = page.game.position();
  if (!page.ready || !playing() || position.turn !== engineColor()) return;
  const level = $('level').value;
  const commands = searchOptions({ level });
  if (page.freshGame) commands.unshift('ucinewgame');
  page.freshGame = false;
  commands.push(positionCommand());
  const control = timeControl();
  const go = page.clock ? page.clock.goCommand(performance.now()) : `go movetime ${control.movetime}`;
  const version = page.version;
  const { best, last } = await searchLine(commands, go);
  if (!best || version !== page.version || !playing()) return;
  if (last) recordEvaluation(position, last);
  if (page.drawOffer && answerDrawOffer(last && last.score)) return;
  page.ply = page.game.moves.length;
  const move = normalizeMove(position, parseUci(best));
  if (!page.game.play(move)) return;
  moved(position, move);
  render();
  board.playPremove();
}

// The engine's answer to a draw offer, by its evaluation (its own view):
// true when it takes the draw.
function answerDrawOffer(score) {
  page.drawOffer = false;
  const accepts = score && (score.kind === 'mate' ? score.value < 0 : score.value <= DRAW_ACCEPT_CENTIPAWNS);
  $('offer-message').textContent = accepts ? 'Belvane accepts the draw.' : 'Belvane declines the draw and plays on.';
  if (!accepts) return false;
  endGame('1/2-1/2', 'Draw agreed.');
  return true;
}

async function offerDraw() {
  if (!playing()) return;
  const position = page.game.position();
  if (position.turn === engineColor()) {
    page.drawOffer = true;
    $('offer-message').textContent = 'Belvane thinks about your offer…';
    return;
  }
  // On the player's turn: a short look at the position, from the engine's side.
  $('offer-message').textContent = 'Belvane thinks about your offer…';
  const version = page.version;
  const { best, last } = await searchLine([...searchOptions(), positionCommand()], `go depth ${EVALUATION_DEPTH}`);
  if (!best || version !== page.version || !playing()) {
    // The game moved on: the offer lapses with it.
    if (version !== page.version) $('offer-message').textContent = '';
    return;
  }
  if (last) recordEvaluation(position, last);
  const score = last && { kind: last.score.kind, value: -last.score.value };
  answerDrawOffer(score);
  render();
}

function resign() {
  if (!playing()) return;
  const winner = capitalise(engineColor());
  endGame(winner === 'White' ? '1-0' : '0-1', `You resigned. ${winner} wins.`);
}

// Ends a game with a result that the board does not show.
function endGame(result, reason) {
  engine.stop();
  page.game.finish(result, reason);
  page.clock?.pause(performance.now());
  page.ply = page.game.moves.length;
  changed();
  sounds.play('end');
  render();
}

// A flag fell: a loss, unless the other side has no way left to mate.
function flagFell(color) {
  const position = page.game.position();
  const winner = other(color);
  if (position.hasInsufficientMaterial(winner)) {
    endGame('1/2-1/2', `${capitalise(color)}'s time is up, but ${capitalise(winner)} cannot mate. The game is drawn.`);
  } else {
    endGame(winner === 'white' ? '1-0' : '0-1', `${capitalise(color)}'s time is up. ${capitalise(winner)} wins.`);
  }
}

function tickClock() {
  if (!page.clock || page.mode !== 'play') return;
  const flagged = playing() ? page.clock.flagged(performance.now()) : null;
  if (flagged) flagFell(flagged);
  else renderClocks();
}

function analyse() {
  const position = shownPosition();
  const key = positionKey(position);
  page.analysis = { key, lines: [], depth: 0, nps: 0 };
  const end = page.game.end(page.ply);
  if (end && end.kind !== 'rule') {
    engine.stop();
    return;
  }
  const commands = [...searchOptions({ lines: Number($('lines').value) }), positionCommand(page.ply)];
  engine.search(commands, 'go infinite', (info) => showInfo(key, position, info));
}

function showInfo(key, position, info) {
  if (page.analysis?.key !== key) return;
  page.analysis.lines[info.multipv - 1] = info;
  if (info.multipv === 1) {
    page.analysis.depth = info.depth;
    page.analysis.nps = info.nps;
    recordEvaluation(position, info);
  }
  const end = page.game.end(page.ply);
  renderAnalysis(position, end);
  board.setAutoShapes(bestMoveArrow());
  if (info.multipv === 1) renderGraph();
}

function startAnalysis() {
  page.analysing = true;
  $('analyse').textContent = 'Stop analysis';
  analyse();
}

function stopAnalysis() {
  page.analysing = false;
  page.evaluatingGame = false;
  $('analyse').textContent = 'Start analysis';
  $('evaluate-game').textContent = 'Evaluate every move';
  engine.stop();
}

// Searches every position of the game that has no evaluation of that depth
// yet, one after the other, for the graph; stops when the engine is asked
// for anything else.
async function evaluateGame() {
  if (page.evaluatingGame) {
    stopAnalysis();
    return;
  }
  stopAnalysis();
  page.evaluatingGame = true;
  const button = $('evaluate-game');
  const positions = page.game.positions();
  for (let ply = 0; ply < positions.length && page.evaluatingGame; ++ply) {
    const position = positions[ply];
    const known = page.evaluations.get(positionKey(position));
    if (known && known.depth >= EVALUATION_DEPTH) continue;
    if (position.isEnd()) {
      recordFinalEvaluation(position);
      continue;
    }
    button.textContent = `Evaluating ${ply + 1}/${positions.length} (stop)`;
    const { best, last } = await searchLine([...searchOptions(), positionCommand(ply)], `go depth ${EVALUATION_DEPTH}`);
    if (!best) break;
    if (last) recordEvaluation(position, last);
    renderGraph();
  }
  page.evaluatingGame = false;
  button.textContent = 'Evaluate every move';
  render();
}

// ---- Games and modes

function setMode(mode) {
  if (page.mode === mode) return;
  setModeQuietly(mode);
  stopAnalysis();
  changed();
  // A timed game left for analysis goes on untimed.
  page.clock = null;
  page.freshGame = true;
  refresh();
}

// The start the player chose for a new game.
function chosenStart() {
  const start = $('start').value;
  if (start === 'standard') return { fen: undefined, chess960: false };
  const number = start === 'chess960-random' ? randomChess960Number()
    : Math.max(0, Math.min(CHESS960_POSITIONS - 1, Math.trunc(Number($('start-number').value)) || 0));
  $('start-number').value = String(number);
  return { fen: chess960Fen(number), chess960: true };
}

function newGame({ fen, chess960 = false, game = null } = {}) {
  engine.stop();
  page.game = game ?? new Game(fen, { chess960 });
  page.ply = page.mode === 'analysis' && game ? 0 : page.game.moves.length;
  page.drawOffer = false;
  $('offer-message').textContent = '';
  changed();
  if (page.mode === 'play') {
    page.player = $('color').value;
    board.set({ orientation: page.player });
    page.freshGame = true;
    startClock();
  }
  page.analysis = null;
  refresh();
}

function startClock() {
  const control = timeControl();
  page.clock = control.initialMs ? new Clock(control.initialMs, control.incrementMs) : null;
  if (page.clock && !page.game.end()) page.clock.start(page.game.position().turn, performance.now());
}

function takeBack() {
  engine.stop();
  // In a game, back to the player's previous turn.
  const position = page.game.position();
  const plies = page.mode === 'play' && position.turn === page.player ? 2 : 1;
  page.game.takeBack(plies);
  if (page.mode === 'play' && page.game.position().turn !== page.player) page.game.takeBack(1);
  page.ply = page.game.moves.length;
  if (page.mode === 'play' && page.clock) page.clock.start(page.game.position().turn, performance.now());
  changed();
  refresh();
}

function setPositionFromFen() {
  const fen = $('fen').value;
  const { error } = positionFromFen(fen);
  $('fen-message').textContent = error ?? '';
  if (!error) newGame({ fen });
}

function loadPgn() {
  const { game, error } = Game.fromPgn($('pgn-import').value);
  $('pgn-message').textContent = error ?? '';
  if (error) return;
  setMode('analysis');
  newGame({ game });
}

// ---- Copy, download, settings

function download(name, text) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'application/x-chess-pgn' }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

async function copyText(text, field, button) {
  const label = button.textContent;
  try {
    await navigator.clipboard.writeText(text);
    button.textContent = 'Copied';
  } catch {
    field.select();
    button.textContent = document.execCommand('copy') ? 'Copied' : 'Select and copy';
  }
  setTimeout(() => { button.textContent = label; }, 1500);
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

function fillThreads(max) {
  const counts = Array.from({ length: max }, (_, index) => String(index + 1));
  $('threads').replaceChildren(...counts.map((count) => new Option(count, count)));
  $('threads').value = String(max);
}

function showTimeNote() {
  $('time-note').hidden = $('level').value === FULL_STRENGTH || !timeControl().movetime;
}

// The settings and the game, as they are kept between visits.
function save() {
  saveState({
    game: page.game.toJSON(),
    ply: page.ply,
    mode: page.mode,
    player: page.player,
    orientation: board.state.orientation,
    clock: page.clock && { initialMs: page.clock.initialMs, incrementMs: page.clock.incrementMs,
      remaining: { white: page.clock.left('white', performance.now()), black: page.clock.left('black', performance.now()) } },
    settings: Object.fromEntries(['color', 'start', 'start-number', 'level', 'time', 'lines', 'threads']
      .map((id) => [id, $(id).value]).concat([['sound', $('sound').checked]])),
  });
}

function restoreSettings(settings = {}) {
  for (const [id, value] of Object.entries(settings)) {
    const element = $(id);
    if (!element) continue;
    if (element.type === 'checkbox') element.checked = Boolean(value);
    else if (element.tagName !== 'SELECT' || [...element.options].some((option) => option.value === value)) {
      element.value = value;
    }
  }
  sounds.enabled = $('sound').checked;
  $('start-number-label').hidden = $('start').value !== 'chess960-number';
  showTimeNote();
}

// The game of the last visit, if any; then the position of the address,
// when it differs from the one shown, in analysis.
function restore() {
  const state = loadState();
  restoreSettings(state?.settings);
  const game = Game.fromJSON(state?.game);
  if (game) {
    page.game = game;
    page.ply = Math.max(0, Math.min(Number(state.ply) || 0, game.moves.length));
    page.player = state.player === 'black' ? 'black' : 'white';
    board.set({ orientation: state.orientation === 'black' ? 'black' : 'white' });
    if (state.mode === 'analysis') setModeQuietly('analysis');
    const clock = state.clock;
    if (page.mode === 'play' && clock && Number.isFinite(clock.remaining?.white)) {
      page.clock = new Clock(clock.initialMs, clock.incrementMs, clock.remaining);
      if (!game.end()) page.clock.start(game.position().turn, performance.now());
    }
  }
  openAddress();
  return Boolean(game);
}

// The mode's tab and panel, without a word to the engine.
function setModeQuietly(mode) {
  page.mode = mode;
  $('tab-play').classList.toggle('active', mode === 'play');
  $('tab-analysis').classList.toggle('active', mode === 'analysis');
  $('play-panel').hidden = mode !== 'play';
  $('analysis-panel').hidden = mode !== 'analysis';
  document.body.classList.toggle('analysis', mode === 'analysis');
}

function openAddress() {
  const fen = fenFromAddress();
  if (!fen || positionFromFen(fen).error || positionKey(positionFromFen(fen).position) === positionKey(shownPosition())) {
    return;
  }
  setModeQuietly('analysis');
  page.game = new Game(fen);
  page.ply = 0;
  page.clock = null;
}

function connect() {
  $('tab-play').onclick = () => setMode('play');
  $('tab-analysis').onclick = () => setMode('analysis');
  $('new-game').onclick = () => newGame(chosenStart());
  $('offer-draw').onclick = offerDraw;
  $('resign').onclick = resign;
  $('takeback').onclick = takeBack;
  $('flip').onclick = () => {
    board.toggleOrientation();
    render();
  };
  $('first').onclick = () => showPly(0);
  $('back').onclick = () => showPly(page.ply - 1);
  $('forward').onclick = () => showPly(page.ply + 1);
  $('last').onclick = () => showPly(page.game.moves.length);
  $('analyse').onclick = () => (page.analysing ? stopAnalysis() : startAnalysis());
  $('evaluate-game').onclick = evaluateGame;
  $('lines').onchange = () => page.analysing && analyse();
  $('threads').onchange = () => page.analysing && analyse();
  $('set-fen').onclick = setPositionFromFen;
  // (A handler that returns false would cancel the key, Tab included.)
  $('fen').onkeydown = (event) => {
    if (event.key === 'Enter') setPositionFromFen();
  };
  $('move-text').onkeydown = (event) => {
    if (event.key === 'Enter') playTypedMove();
  };
  $('copy-fen').onclick = () => copyText($('current-fen').value, $('current-fen'), $('copy-fen'));
  $('copy-pgn').onclick = () => copyText($('pgn').value, $('pgn'), $('copy-pgn'));
  $('download-pgn').onclick = () => download('belvane.pgn', $('pgn').value);
  $('load-pgn').onclick = loadPgn;
  $('start').onchange = () => { $('start-number-label').hidden = $('start').value !== 'chess960-number'; save(); };
  $('level').onchange = () => { showTimeNote(); save(); };
  $('time').onchange = () => { showTimeNote(); save(); };
  $('sound').onchange = () => { sounds.enabled = $('sound').checked; save(); };
  $('promotion').onkeydown = (event) => {
    if (event.key === 'Escape') cancelPromotion();
  };
  document.addEventListener('keydown', navigationKey);
  addEventListener('hashchange', () => {
    openAddress();
    changed();
    refresh();
  });
  setInterval(tickClock, CLOCK_TICK_MS);
}

// The threads the engine may start: all the browser offers but one, for the page.
function offeredThreads() {
  return Math.max(1, (navigator.hardwareConcurrency || 2) - 1);
}

async function start() {
  engine = new Engine(new Worker('engine-worker.js'), offeredThreads());
  connect();
  render();
  await engine.start();
  fillLevels(engine.options.get('UCI_Elo'));
  fillThreads(Math.min(offeredThreads(), Number(engine.options.get('Threads')?.max ?? 1)));
  const restored = restore();
  page.ready = true;
  $('engine-state').textContent = 'Engine ready';
  document.body.dataset.engine = 'ready';
  // Whether Chess960 castling reaches the engine (see positionCommand).
  document.body.dataset.chess960 = engine.options.has('UCI_Chess960') ? 'engine' : 'page';
  if (restored || page.mode === 'analysis') {
    changed();
    refresh();
  } else {
    newGame();
  }
}

// The page cannot run the engine: it says why and what helps, and offers
// no control that would do nothing.
function refuse(reason) {
  const banner = $('isolation-error');
  banner.textContent = reason;
  banner.hidden = false;
  $('controls').disabled = true;
  board.set({ viewOnly: true });
  $('engine-state').textContent = 'The engine cannot run here.';
  $('status').textContent = '';
  document.body.dataset.engine = 'unavailable';
}

const ISOLATION_HELP = 'The engine cannot start: this page needs cross-origin isolation (SharedArrayBuffer), and'
  + ' the browser did not give it. Serve the page with the headers "Cross-Origin-Opener-Policy: same-origin" and'
  + ' "Cross-Origin-Embedder-Policy: require-corp", or open it from localhost or over https, where its service'
  + ' worker adds them (scripts/web serves it so).';

// The service worker keeps the page for offline use and, on a host that
// does not send the isolation headers, adds them (after one reload). When
// it is not ready in time the page says what is wrong, and still reloads
// once it is.
async function isolated() {
  if (crossOriginIsolated) {
    navigator.serviceWorker?.register('sw.js').catch(() => {});
    return true;
  }
  if (!navigator.serviceWorker || sessionStorage.getItem('isolation-reload')) return false;
  try {
    await navigator.serviceWorker.register('sw.js');
  } catch {
    return false;
  }
  const late = setTimeout(() => refuse(ISOLATION_HELP), SERVICE_WORKER_WAIT_MS);
  await navigator.serviceWorker.ready;
  clearTimeout(late);
  sessionStorage.setItem('isolation-reload', '1');
  location.reload();
  return new Promise(() => {});
}

isolated().then((ok) => {
  if (ok) start();
  else refuse(ISOLATION_HELP);
});
