// Opening names for the positions of a game, from the ECO classification
// that the books come from (Debian's pgn-extract eco.pgn). The build turns
// that file into a table, position key to name; a game's opening is the
// name of its latest position found in the table, so that transpositions
// find their name too.
import { parsePgn, startingPosition } from 'chessops/pgn';
import { parseSan } from 'chessops/san';
import { positionKey } from './game.js';

function openingName(headers) {
  const name = [headers.get('Opening'), headers.get('Variation'), headers.get('SubVariation')].filter(Boolean);
  return `${headers.get('ECO') ?? ''} ${name.shift() ?? ''}${name.length > 0 ? `: ${name.join(', ')}` : ''}`.trim();
}

// The table of an ECO file in PGN: the key of each line's last position to
// the line's name; the first line to reach a position names it.
export function buildOpeningTable(pgnText) {
  const table = {};
  for (const game of parsePgn(pgnText)) {
    const start = startingPosition(game.headers);
    if (start.isErr) continue;
    const position = start.value;
    let legal = true;
    for (const node of game.moves.mainline()) {
      const move = parseSan(position, node.san);
      if (!move) {
        legal = false;
        break;
      }
      position.play(move);
    }
    const key = positionKey(position);
    if (legal && !(key in table)) table[key] = openingName(game.headers);
  }
  return table;
}

// The opening of the first plies + 1 positions of a game (start first), or
// an empty text before any of them has a name.
export function openingOf(table, positions, plies) {
  for (let ply = Math.min(plies, positions.length - 1); ply > 0; --ply) {
    const name = table[positionKey(positions[ply])];
    if (name) return name;
  }
  return '';
}
