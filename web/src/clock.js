// A chess clock of two sides: each has its time left; the side to move's
// runs, and a move adds the increment to the side that made it. Times in
// milliseconds; now comes from the caller (performance.now on the page).
export class Clock {
  constructor(initialMs, incrementMs, remaining = { white: initialMs, black: initialMs }) {
    this.initialMs = initialMs;
    this.incrementMs = incrementMs;
    this.remaining = { ...remaining };
    this.running = null; // the colour whose time runs
    this.since = 0; // when it began to run
  }

  // The time left of color at now.
  left(color, now) {
    const elapsed = this.running === color ? now - this.since : 0;
    return this.remaining[color] - elapsed;
  }

  start(color, now) {
    this.pause(now);
    this.running = color;
    this.since = now;
  }

  // Stops the running side's time, keeping what it used.
  pause(now) {
    if (this.running) this.remaining[this.running] = this.left(this.running, now);
    this.running = null;
  }

  // color has moved: its time stops, gains the increment, and the other
  // side's runs.
  moved(color, now) {
    this.pause(now);
    this.remaining[color] += this.incrementMs;
    this.start(color === 'white' ? 'black' : 'white', now);
  }

  // The colour whose time is up at now, or null.
  flagged(now) {
    return this.running && this.left(this.running, now) <= 0 ? this.running : null;
  }

  // The UCI "go" of the side to move, with both sides' times at now.
  goCommand(now) {
    const time = (color) => Math.max(1, Math.round(this.left(color, now)));
    return `go wtime ${time('white')} btime ${time('black')} winc ${this.incrementMs} binc ${this.incrementMs}`;
  }
}

// A clock's reading: minutes and seconds, tenths below ten seconds.
export function clockText(ms) {
  const left = Math.max(0, ms);
  if (left < 10000) return `0:0${(Math.floor(left / 100) / 10).toFixed(1)}`;
  const seconds = Math.ceil(left / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
