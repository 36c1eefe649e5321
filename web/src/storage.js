// What survives a reload: the game, the position shown and the settings in
// localStorage, and the position shown in the address (#FEN, spaces as
// underscores), so that a link opens it.
const KEY = 'belvane-page';

export function loadState() {
  try {
    return JSON.parse(localStorage.getItem(KEY) ?? 'null');
  } catch {
    return null;
  }
}

export function saveState(state) {
  try {
    localStorage.setItem(KEY, JSON.stringify(state));
  } catch {
    // Storage full or refused (private mode): the page works without it.
  }
}

export function fenFromAddress(hash = location.hash) {
  const text = decodeURIComponent(hash.replace(/^#/, '')).replace(/_/g, ' ').trim();
  return text || null;
}

export function showFenInAddress(fen) {
  const hash = `#${fen.replace(/ /g, '_')}`;
  if (location.hash !== hash) history.replaceState(null, '', hash);
}
