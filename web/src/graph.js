// The evaluation graph of a game: one point for each position with an
// evaluation (White's view, as the bar shows it), the moves along, White's
// advantage up. A click chooses the position under it.
const WIDTH = 400;
const HEIGHT = 80;
const SVG = 'http://www.w3.org/2000/svg';

// The bar's and the graph's share for White: half for equality, nearly all
// for a won game.
export function whiteShare(score) {
  const value = score.kind === 'mate' ? Math.sign(score.value) * 10000 : score.value;
  return 1 / (1 + Math.exp(-value / 400));
}

function element(name, attributes) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
  return node;
}

// Draws scores (one per position, undefined where none) on svg, with the
// position shown marked; onPick gets the position index of a click.
export function drawGraph(svg, scores, shown, onPick) {
  const last = Math.max(1, scores.length - 1);
  const x = (index) => (index * WIDTH) / last;
  const y = (score) => HEIGHT * (1 - whiteShare(score));
  const points = scores.flatMap((score, index) => (score ? [`${x(index).toFixed(1)},${y(score).toFixed(1)}`] : []));
  svg.replaceChildren(
    element('rect', { x: 0, y: 0, width: WIDTH, height: HEIGHT, class: 'graph-back' }),
    element('line', { x1: 0, y1: HEIGHT / 2, x2: WIDTH, y2: HEIGHT / 2, class: 'graph-middle' }),
    element('polyline', { points: points.join(' '), class: 'graph-line' }),
    element('line', { x1: x(shown), y1: 0, x2: x(shown), y2: HEIGHT, class: 'graph-shown' }),
  );
  svg.dataset.points = String(points.length);
  svg.onclick = (event) => {
    const box = svg.getBoundingClientRect();
    onPick(Math.round(((event.clientX - box.left) / box.width) * last));
  };
}
