// 24- and 32-bit uncompressed BMP files, read and written as RGBA rows from
// the top: parqueta-render writes its stills in this form and reads its start
// pictures from it.

function fail(what, message) {
  throw new Error(`${what}: ${message}`);
}

// Decodes a 24-bit (or 32-bit BI_RGB) BMP. Alpha is 255 throughout.
export function decodeBmp(bytes, what = 'BMP') {
  const buffer = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (buffer.length < 54 || buffer.toString('latin1', 0, 2) !== 'BM') fail(what, 'not a BMP file');
  const dataOffset = buffer.readUInt32LE(10);
  const width = buffer.readInt32LE(18);
  const rawHeight = buffer.readInt32LE(22);
  const bitsPerPixel = buffer.readUInt16LE(28);
  const compression = buffer.readUInt32LE(30);
  if (bitsPerPixel !== 24 && bitsPerPixel !== 32) fail(what, `${bitsPerPixel} bits a pixel`);
  if (compression !== 0 && !(compression === 3 && bitsPerPixel === 32)) fail(what, `compression ${compression}`);
  const height = Math.abs(rawHeight);
  const bytesPerPixel = bitsPerPixel / 8;
  const stride = Math.ceil((width * bytesPerPixel) / 4) * 4;
  if (width <= 0 || height === 0 || dataOffset + stride * height > buffer.length) fail(what, 'truncated or bad size');
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const fileRow = rawHeight > 0 ? height - 1 - y : y;
    let from = dataOffset + fileRow * stride;
    let to = y * width * 4;
    for (let x = 0; x < width; ++x, from += bytesPerPixel, to += 4) {
      rgba[to] = buffer[from + 2];
      rgba[to + 1] = buffer[from + 1];
      rgba[to + 2] = buffer[from];
      rgba[to + 3] = 255;
    }
  }
  return { width, height, rgba };
}

// A bottom-up BI_RGB BMP's 54-byte headers for a picture of width x height,
// followed by room for rows of stride bytes (none: a file that only claims
// its size).
export function bmpWithHeaders(width, height, bitsPerPixel, stride, rows = height) {
  const buffer = Buffer.alloc(54 + stride * rows);
  buffer.write('BM', 0, 'latin1');
  buffer.writeUInt32LE(buffer.length, 2);
  buffer.writeUInt32LE(54, 10);
  buffer.writeUInt32LE(40, 14);
  buffer.writeInt32LE(width, 18);
  buffer.writeInt32LE(height, 22);
  buffer.writeUInt16LE(1, 26);
  buffer.writeUInt16LE(bitsPerPixel, 28);
  buffer.writeUInt32LE(stride * rows, 34);
  return buffer;
}

// A bottom-up 24-bit BMP of the RGBA picture (alpha dropped).
export function encodeBmp24({ width, height, rgba }) {
  const stride = Math.ceil((width * 3) / 4) * 4;
  const buffer = bmpWithHeaders(width, height, 24, stride);
  buffer.writeInt32LE(2835, 38);
  buffer.writeInt32LE(2835, 42);
  for (let y = 0; y < height; ++y) {
    let to = 54 + (height - 1 - y) * stride;
    let from = y * width * 4;
    for (let x = 0; x < width; ++x, to += 3, from += 4) {
      buffer[to] = rgba[from + 2];
      buffer[to + 1] = rgba[from + 1];
      buffer[to + 2] = rgba[from];
    }
  }
  return buffer;
}

// A bottom-up 32-bit BI_RGB BMP of the RGBA picture, its fourth byte the alpha
// (which parqueta-render ignores).
export function encodeBmp32({ width, height, rgba }) {
  const stride = width * 4;
  const buffer = bmpWithHeaders(width, height, 32, stride);
  for (let y = 0; y < height; ++y) {
    let to = 54 + (height - 1 - y) * stride;
    let from = y * width * 4;
    for (let x = 0; x < width; ++x, to += 4, from += 4) {
      buffer[to] = rgba[from + 2];
      buffer[to + 1] = rgba[from + 1];
      buffer[to + 2] = rgba[from];
      buffer[to + 3] = rgba[from + 3];
    }
  }
  return buffer;
}
