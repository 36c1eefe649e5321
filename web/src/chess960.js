// Chess960's 960 starting positions by their standard numbers (0-959; 518
// is the standard start): the bishops on opposite colours, the queen, the
// knights, then rook, king and rook on the squares left over.
const POSITIONS = 960;
// The knights' squares among the five left after the bishops and queen.
const KNIGHT_PLACES = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]];

export const CHESS960_POSITIONS = POSITIONS;

// The back rank of position number, as FEN letters of White's pieces.
export function chess960BackRank(number) {
  const rank = Array(8).fill(null);
  let rest = number;
  rank[2 * (rest % 4) + 1] = 'B';
  rest = Math.floor(rest / 4);
  rank[2 * (rest % 4)] = 'B';
  rest = Math.floor(rest / 4);
  const free = () => rank.flatMap((piece, file) => (piece ? [] : [file]));
  rank[free()[rest % 6]] = 'Q';
  rest = Math.floor(rest / 6);
  const knights = free();
  for (const place of KNIGHT_PLACES[rest]) rank[knights[place]] = 'N';
  const [left, king, right] = free();
  rank[left] = 'R';
  rank[king] = 'K';
  rank[right] = 'R';
  return rank.join('');
}

export function chess960Fen(number) {
  const white = chess960BackRank(number);
  return `${white.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${white} w KQkq - 0 1`;
}

export function randomChess960Number(random = Math.random) {
  return Math.floor(random() * POSITIONS);
}
