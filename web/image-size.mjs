// The size of an image from the first bytes of its file, without decoding it:
// PNG, BMP, GIF, WebP and JPEG. Returns { width, height }, or null when the
// bytes are none of these or too short to tell.

function pngSize(view) {
  // Signature, then IHDR: length, "IHDR", width, height.
  if (view.byteLength < 24 || view.getUint32(0) !== 0x89504e47 || view.getUint32(4) !== 0x0d0a1a0a ||
      view.getUint32(12) !== 0x49484452) {
    return null;
  }
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

function bmpSize(view) {
  if (view.byteLength < 26 || view.getUint16(0) !== 0x424d) return null;
  const headerSize = view.getUint32(14, true);
  // The old OS/2 header has 16-bit sides.
  if (headerSize === 12) return { width: view.getUint16(18, true), height: view.getUint16(20, true) };
  // The height is negative for rows from the top.
  return { width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true)) };
}

function gifSize(view) {
  if (view.byteLength < 10 || view.getUint32(0) !== 0x47494638) return null; // "GIF8"
  return { width: view.getUint16(6, true), height: view.getUint16(8, true) };
}

function webpSize(view) {
  // "RIFF" size "WEBP", then the first chunk.
  if (view.byteLength < 30 || view.getUint32(0) !== 0x52494646 || view.getUint32(8) !== 0x57454250) return null;
  const chunk = view.getUint32(12);
  if (chunk === 0x56503820) { // "VP8 ": a key frame's 14-bit sides
    return { width: view.getUint16(26, true) & 0x3fff, height: view.getUint16(28, true) & 0x3fff };
  }
  if (chunk === 0x5650384c) { // "VP8L": 14 bits each, less one
    const bits = view.getUint32(21, true);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (chunk === 0x56503858) { // "VP8X": 24 bits each, less one
    const side = (at) => (view.getUint8(at) | (view.getUint8(at + 1) << 8) | (view.getUint8(at + 2) << 16)) + 1;
    return { width: side(24), height: side(27) };
  }
  return null;
}

function jpegSize(view) {
  if (view.byteLength < 4 || view.getUint16(0) !== 0xffd8) return null;
  // Segments up to the first start of frame (SOF0 to SOF15 but DHT, JPG, DAC).
  for (let at = 2; at + 9 <= view.byteLength;) {
    if (view.getUint8(at) !== 0xff) return null;
    const marker = view.getUint8(at + 1);
    if (marker === 0xff) {
      at += 1; // fill byte
      continue;
    }
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      return { width: view.getUint16(at + 7), height: view.getUint16(at + 5) };
    }
    if (marker === 0xd9 || marker === 0xda) return null; // the end, or the scan, before any frame
    at += 2 + view.getUint16(at + 2);
  }
  return null;
}

// bytes: an ArrayBuffer or a typed array holding the file's start.
export function imageSize(bytes) {
  const view = ArrayBuffer.isView(bytes)
    ? new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength)
    : new DataView(bytes);
  for (const read of [pngSize, bmpSize, gifSize, webpSize, jpegSize]) {
    const size = read(view);
    if (size) return size;
  }
  return null;
}

// How many bytes from a file's start imageSize wants: a JPEG's frame header
// may follow large metadata segments.
export const kImageSizeBytes = 256 * 1024;
