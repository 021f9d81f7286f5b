// The page's URL parameters, read strictly: a value that is not exactly a
// number in range is refused with a message naming the parameter, rather than
// quietly becoming another picture.

export const kMaxSeed = (1n << 64n) - 1n;
export const kMaxSide = 16384;
export const kMaxTicks = 10000000;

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
  return result;
}

// The picture's size for a window of this many device pixels.
export function pictureSizeFor(windowSize) {
  const side = (pixels) => Math.min(kMaxSide, Math.max(1, Math.round(pixels)));
  return { width: side(windowSize.width), height: side(windowSize.height) };
}

// A seed from the clock that uses all 64 bits: the microseconds since 1970 put
// through SplitMix64's finaliser, so pages opened a moment apart differ widely.
export function seedFromClock(milliseconds) {
  let z = BigInt.asUintN(64, BigInt(Math.round(milliseconds * 1000)) + 0x9e3779b97f4a7c15n);
  z = BigInt.asUintN(64, (z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n);
  z = BigInt.asUintN(64, (z ^ (z >> 27n)) * 0x94d049bb133111ebn);
  return z ^ (z >> 31n);
}
