// The page's URL parameters, read strictly: a value that is not exactly a
// number in range is refused with a message naming the parameter, rather than
// quietly becoming another picture.

export const kMaxSeed = (1n << 64n) - 1n;
export const kMaxSide = 16384;
export const kMaxTicks = 10000000;
// The most pixels a live picture may have: as many as headless Chromium, drawing
// in software on two cores, keeps at about 25 ticks a second (4096x4096). A
// still (ticks=) may be as large as the renderer's, 16384x16384.
export const kMaxLivePixels = 4096 * 4096;

// A value as a message quotes it: quoted and shortened, so that the message
// stays one short line whatever was sent.
function shown(text) {
  return JSON.stringify(text.length > 40 ? `${text.slice(0, 40)}...` : text);
}

// Digits only: Number() and BigInt() would also take " 12", "0x1f", "1e3".
function wholeNumber(name, text, min, max) {
  if (!/^[0-9]+$/.test(text)) {
    return { error: `${name}: ${shown(text)} is not a whole number from ${min} to ${max}` };
  }
  // More digits than the largest value is out of range without reading a
  // million digits into a BigInt.
  const digits = text.replace(/^0+(?=.)/, '');
  const value = digits.length > `${max}`.length ? null : BigInt(digits);
  if (value === null || value < BigInt(min) || value > BigInt(max)) {
    return { error: `${name}: ${shown(text)} is outside ${min} to ${max}` };
  }
  return { value };
}

// Reads seed, width, height and ticks from the query string. windowSize is
// { width, height } in device pixels, used for a side not given. Returns
// { seed (BigInt or null when not given), width, height, sizeFromWindow
// (neither side given), ticks (null when not given) } or { error } for the first
// bad parameter.
export function readParameters(search, windowSize) {
  const query = new URLSearchParams(search);
  const result = { seed: null, ticks: null };
  const read = [
    ['seed', 0n, kMaxSeed, (v) => { result.seed = v; }],
    ['width', 1, kMaxSide, (v) => { result.width = Number(v); }],
    ['height', 1, kMaxSide, (v) => { result.height = Number(v); }],
    ['ticks', 0, kMaxTicks, (v) => { result.ticks = Number(v); }],
  ];
  for (const [name, min, max, keep] of read) {
    if (!query.has(name)) continue;
    const { value, error } = wholeNumber(name, query.get(name), min, max);
    if (error) return { error };
    keep(value);
  }
  result.sizeFromWindow = result.width === undefined && result.height === undefined;
  const fromWindow = pictureSizeFor(windowSize);
  result.width ??= fromWindow.width;
  result.height ??= fromWindow.height;
  if (result.ticks === null && result.width * result.height > kMaxLivePixels) {
    return {
      error: `width and height: ${result.width}x${result.height} is more than the ${kMaxLivePixels} pixels ` +
        `(4096x4096) of a live picture; a still (ticks=N) may be up to ${kMaxSide}x${kMaxSide}`,
    };
  }
  return result;
}

// The picture's size for a window of this many device pixels: the window's own
// or, where that is more than a live picture's pixels, the largest size of its
// shape within them (shown stretched over the window).
export function pictureSizeFor(windowSize) {
  const side = (pixels) => Math.min(kMaxSide, Math.max(1, Math.round(pixels)));
  const width = side(windowSize.width);
  const height = side(windowSize.height);
  if (width * height <= kMaxLivePixels) return { width, height };
  const scale = Math.sqrt(kMaxLivePixels / (width * height));
  return { width: Math.max(1, Math.floor(width * scale)), height: Math.max(1, Math.floor(height * scale)) };
}

// A seed from the clock that uses all 64 bits: the microseconds since 1970 put
// through SplitMix64's finaliser, so pages opened a moment apart differ widely.
export function seedFromClock(milliseconds) {
  let z = BigInt.asUintN(64, BigInt(Math.round(milliseconds * 1000)) + 0x9e3779b97f4a7c15n);
  z = BigInt.asUintN(64, (z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n);
  z = BigInt.asUintN(64, (z ^ (z >> 27n)) * 0x94d049bb133111ebn);
  return z ^ (z >> 31n);
}
