// The engine's standard input: a ring of bytes in a SharedArrayBuffer. The
// page writes command lines into it; the engine in its worker reads them
// through the platform layer, blocking with Atomics.wait when it is idle
// and testing it without blocking while it searches. One writer, one
// reader; the counters run on modulo 2^32 and the capacity is a power of 2.

const WRITTEN = 0; // bytes ever written, stored by the writer
const READ = 1; // bytes ever read, stored by the reader
const HEADER_BYTES = 8;
const DEFAULT_CAPACITY = 1 << 16;

export class InputRing {
  static create(capacity = DEFAULT_CAPACITY) {
    return new SharedArrayBuffer(HEADER_BYTES + capacity);
  }

  constructor(buffer) {
    this.counters = new Int32Array(buffer, 0, 2);
    this.bytes = new Uint8Array(buffer, HEADER_BYTES);
    this.mask = this.bytes.length - 1;
    this.encoder = new TextEncoder();
  }

  // Writer: appends text and a line feed; false (and nothing written) when
  // the ring has no room for the whole line.
  writeLine(text) {
    const line = this.encoder.encode(`${text}\n`);
    const written = Atomics.load(this.counters, WRITTEN);
    const used = (written - Atomics.load(this.counters, READ)) | 0;
    if (line.length > this.bytes.length - used) return false;
    for (let i = 0; i < line.length; ++i) this.bytes[(written + i) & this.mask] = line[i];
    Atomics.store(this.counters, WRITTEN, (written + line.length) | 0);
    Atomics.notify(this.counters, WRITTEN);
    return true;
  }

  // Reader: true when a read would not block.
  holdsBytes() {
    return Atomics.load(this.counters, WRITTEN) !== Atomics.load(this.counters, READ);
  }

  // Reader: copies at most size waiting bytes to heap[at...], waiting while
  // there are none; returns the count.
  read(heap, at, size) {
    const read = Atomics.load(this.counters, READ);
    let written;
    while ((written = Atomics.load(this.counters, WRITTEN)) === read) Atomics.wait(this.counters, WRITTEN, read);
    const count = Math.min(size, (written - read) | 0);
    for (let i = 0; i < count; ++i) heap[at + i] = this.bytes[(read + i) & this.mask];
    Atomics.store(this.counters, READ, (read + count) | 0);
    return count;
  }
}
