// The board's sounds, made in the page with WebAudio (no sound files): a
// short knock for a move, a lower, noisier one for a capture, two rising
// tones for a check. The last sound's kind is kept on the body
// (data-sound), so that a test can tell what was played.
const TONES = {
  move: [{ frequency: 520, start: 0, length: 0.07, gain: 0.25, type: 'triangle' }],
  capture: [{ frequency: 260, start: 0, length: 0.1, gain: 0.35, type: 'square' },
    { frequency: 180, start: 0.03, length: 0.1, gain: 0.25, type: 'triangle' }],
  check: [{ frequency: 660, start: 0, length: 0.09, gain: 0.25, type: 'sine' },
    { frequency: 880, start: 0.1, length: 0.12, gain: 0.25, type: 'sine' }],
  end: [{ frequency: 440, start: 0, length: 0.15, gain: 0.2, type: 'sine' },
    { frequency: 330, start: 0.16, length: 0.25, gain: 0.2, type: 'sine' }],
};

export class Sounds {
  constructor() {
    this.context = null;
    this.enabled = true;
    this.played = 0;
  }

  // The audio context starts on the first sound, which follows a click or a
  // key (browsers keep audio silent until the page has had one).
  audio() {
    if (!this.context && typeof AudioContext === 'function') this.context = new AudioContext();
    return this.context;
  }

  play(kind) {
    if (!this.enabled || !TONES[kind]) return;
    this.played += 1;
    document.body.dataset.sound = kind;
    document.body.dataset.sounds = String(this.played);
    const context = this.audio();
    if (!context) return;
    if (context.state === 'suspended') context.resume();
    const now = context.currentTime;
    for (const tone of TONES[kind]) {
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.type = tone.type;
      oscillator.frequency.value = tone.frequency;
      gain.gain.setValueAtTime(tone.gain, now + tone.start);
      gain.gain.exponentialRampToValueAtTime(0.001, now + tone.start + tone.length);
      oscillator.connect(gain).connect(context.destination);
      oscillator.start(now + tone.start);
      oscillator.stop(now + tone.start + tone.length);
    }
  }
}

// The sound of the move that led from before to after (a chessops move).
export function moveSound(before, move, after) {
  if (after.isCheck()) return 'check';
  const captured = before.board.get(move.to);
  const capture = (captured && captured.color !== before.turn) || (before.epSquare === move.to
    && before.board.get(move.from)?.role === 'pawn');
  return capture ? 'capture' : 'move';
}
