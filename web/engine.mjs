// The engine's WebAssembly module (src/platform/web) behind a small JavaScript
// class. The page and the module's own test both use it.

// What parqueta_start returns.
export const StartStatus = Object.freeze({ ok: 0, badSize: 1, outOfMemory: 2, badStart: 3 });

const kMaxSeed = (1n << 64n) - 1n;
// The module's limit on each side of a picture and of a start picture.
const kMaxSide = 16384;

// The module's pointers come back as signed 32-bit numbers: above 2 GB they
// would be negative offsets.
const address = (pointer) => pointer >>> 0;

class Engine {
  #exports;

  constructor(exports) {
    this.#exports = exports;
  }

  // A new picture: seed is a BigInt (0 to 2^64 - 1); start, when given, is
  // { width, height, rgba } with rgba's rows from the top, copied to the top left
  // of a black picture. Returns a StartStatus.
  start(seed, width, height, start) {
    if (typeof seed !== 'bigint' || seed < 0n || seed > kMaxSeed) throw new RangeError(`seed ${seed}`);
    const low = Number(seed & 0xffffffffn);
    const high = Number(seed >> 32n);
    const e = this.#exports;
    if (!start) return e.parqueta_start(low, high, width, height, 0, 0, 0);
    const bytes = start.width * start.height * 4;
    if (!(start.width > 0 && start.height > 0 && start.width <= kMaxSide && start.height <= kMaxSide) ||
        start.rgba.length < bytes) {
      return StartStatus.badStart;
    }
    const buffer = address(e.parqueta_alloc(bytes));
    if (buffer === 0) return StartStatus.outOfMemory;
    try {
      new Uint8Array(e.memory.buffer, buffer, bytes).set(start.rgba.subarray(0, bytes));
      return e.parqueta_start(low, high, width, height, buffer, start.width, start.height);
    } finally {
      e.parqueta_free(buffer);
    }
  }

  tick(count) {
    this.#exports.parqueta_tick(count);
  }

  // Brings rgba() up to date and returns the areas changed since the last call,
  // as { left, top, right, bottom } with right and bottom exclusive.
  collect() {
    const e = this.#exports;
    const count = e.parqueta_collect();
    const quads = new Int32Array(e.memory.buffer, address(e.parqueta_changes()), count * 4);
    const rects = new Array(count);
    for (let i = 0; i < count; ++i) {
      rects[i] = { left: quads[4 * i], top: quads[4 * i + 1], right: quads[4 * i + 2], bottom: quads[4 * i + 3] };
    }
    return rects;
  }

  // For a worker that draws the picture: collect()'s areas and their pixels in
  // one Uint32Array of its own, or null when nothing changed. Its first word is
  // how many areas, then each one's left, top, right and bottom, then each one's
  // RGBA pixels, rows from the top. Areas too large to pack (a new picture) come
  // as the whole picture.
  collectPacked() {
    const e = this.#exports;
    const words = e.parqueta_pack_changes();
    if (words === 0) return null;
    if (words > 0) return new Uint32Array(e.memory.buffer, address(e.parqueta_packed()), words).slice();
    const width = this.width();
    const height = this.height();
    const rgba = this.rgba();
    const block = new Uint32Array(5 + width * height);
    block.set([1, 0, 0, width, height]);
    block.set(new Uint32Array(rgba.buffer, rgba.byteOffset, width * height), 5);
    return block;
  }

  // For a still shown once: brings rows [top, bottom) of rgba() up to date,
  // whatever changed; forgetChanges() then drops what collect() would return.
  convertRows(top, bottom) {
    this.#exports.parqueta_convert_rows(top, bottom);
  }

  forgetChanges() {
    this.#exports.parqueta_forget_changes();
  }

  width() {
    return this.#exports.parqueta_width();
  }

  height() {
    return this.#exports.parqueta_height();
  }

  // The picture as RGBA bytes, rows from the top, as of the last collect(). A
  // view on the module's memory: valid until the next start() or collect(), which
  // may grow the memory and so replace its buffer.
  rgba() {
    const e = this.#exports;
    return new Uint8ClampedArray(e.memory.buffer, address(e.parqueta_rgba()), this.width() * this.height() * 4);
  }
}

// Instantiates the module from its bytes; it needs no imports.
export async function loadModule(bytes) {
  const { instance } = await WebAssembly.instantiate(bytes, {});
  instance.exports._initialize();
  return new Engine(instance.exports);
}
