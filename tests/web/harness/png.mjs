// A PNG reader for what a canvas saves: 8-bit RGB or RGBA, not interlaced,
// chunk checksums verified. Node's zlib is all it needs.
import { crc32, createDeflate, deflateSync, inflateSync } from 'node:zlib';

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Returns { width, height, rgba, hasAlpha }: RGBA rows from the top (alpha 255
// where the file has none).
export function decodePng(bytes, what = 'PNG') {
  const buffer = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (!buffer.subarray(0, 8).equals(kSignature)) throw new Error(`${what}: not a PNG file`);
  let header = null;
  const idat = [];
  for (let at = 8; at < buffer.length; ) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (at + 12 + length > buffer.length) throw new Error(`${what}: chunk ${type} truncated`);
    if (crc32(buffer.subarray(at + 4, at + 8 + length)) !== buffer.readUInt32BE(at + 8 + length)) {
      throw new Error(`${what}: chunk ${type} has a bad checksum`);
    }
    if (type === 'IHDR') {
      header = {
        width: data.readUInt32BE(0),
        height: data.readUInt32BE(4),
        bitDepth: data[8],
        colourType: data[9],
        interlace: data[12],
      };
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (!header) throw new Error(`${what}: no IHDR chunk`);
  const { width, height, bitDepth, colourType, interlace } = header;
  if (bitDepth !== 8 || (colourType !== 2 && colourType !== 6) || interlace !== 0) {
    throw new Error(`${what}: bit depth ${bitDepth}, colour type ${colourType}, interlace ${interlace} not read here`);
  }
  const channels = colourType === 6 ? 4 : 3;
  const stride = width * channels;
  const raw = inflateSync(Buffer.concat(idat));
  if (raw.length !== (stride + 1) * height) throw new Error(`${what}: image data of ${raw.length} bytes`);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? rows[out + i - channels] : 0;
      const up = y > 0 ? rows[out + i - stride] : 0;
      const upLeft = y > 0 && i >= channels ? rows[out + i - stride - channels] : 0;
      let predictor;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = left; break;
        case 2: predictor = up; break;
        case 3: predictor = (left + up) >> 1; break;
        case 4: predictor = paeth(left, up, upLeft); break;
        default: throw new Error(`${what}: row ${y} has filter ${filter}`);
      }
      rows[out + i] = (line[i] + predictor) & 0xff;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let p = 0, from = 0; p < width * height; ++p, from += channels) {
    rgba[p * 4] = rows[from];
    rgba[p * 4 + 1] = rows[from + 1];
    rgba[p * 4 + 2] = rows[from + 2];
    rgba[p * 4 + 3] = channels === 4 ? rows[from + 3] : 255;
  }
  return { width, height, rgba, hasAlpha: channels === 4 };
}

function chunk(type, data) {
  const bytes = Buffer.alloc(12 + data.length);
  bytes.writeUInt32BE(data.length, 0);
  bytes.write(type, 4, 'latin1');
  data.copy(bytes, 8);
  bytes.writeUInt32BE(crc32(bytes.subarray(4, 8 + data.length)), 8 + data.length);
  return bytes;
}

// An 8-bit RGBA PNG of the picture, alpha kept. compressedRows, when given,
// stands for the image data (a small file claiming a huge size).
export function encodePng({ width, height, rgba }, { compressedRows } = {}) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  let data = compressedRows;
  if (!data) {
    const rows = Buffer.alloc((width * 4 + 1) * height);
    for (let y = 0; y < height; ++y) {
      Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(rows, y * (width * 4 + 1) + 1);
    }
    data = deflateSync(rows);
  }
  return Buffer.concat([kSignature, chunk('IHDR', header), chunk('IDAT', data), chunk('IEND', Buffer.alloc(0))]);
}

// A transparent black PNG of any size, compressed row by row: a small file
// that decodes to a large picture.
export async function blankPng(width, height) {
  const deflate = createDeflate({ level: 9 });
  const parts = [];
  deflate.on('data', (part) => parts.push(part));
  const ended = new Promise((resolve, reject) => {
    deflate.on('end', resolve);
    deflate.on('error', reject);
  });
  const row = Buffer.alloc(width * 4 + 1);
  for (let y = 0; y < height; ++y) {
    if (!deflate.write(row)) await new Promise((resolve) => deflate.once('drain', resolve));
  }
  deflate.end();
  await ended;
  return encodePng({ width, height }, { compressedRows: Buffer.concat(parts) });
}
