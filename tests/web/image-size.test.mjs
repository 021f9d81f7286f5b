// The size of a dropped image read from its header, before anything is
// decoded, without a browser.
//
//   node --test tests/web/image-size.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { imageSize } from '../../web/image-size.mjs';

const bytes = (...parts) => Buffer.concat(parts.map((part) => (typeof part === 'string' ? Buffer.from(part, 'latin1') : Buffer.from(part))));
const u16le = (n) => { const b = Buffer.alloc(2); b.writeUInt16LE(n); return b; };
const u16be = (n) => { const b = Buffer.alloc(2); b.writeUInt16BE(n); return b; };
const u32le = (n) => { const b = Buffer.alloc(4); b.writeUInt32LE(n >>> 0); return b; };
const u32be = (n) => { const b = Buffer.alloc(4); b.writeUInt32BE(n >>> 0); return b; };
const png = (width, height) => bytes([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], u32be(13), 'IHDR', u32be(width), u32be(height), [8, 6, 0, 0, 0]);
const bmp = (headerSize, width, height) => bytes('BM', u32le(0), u32le(0), u32le(54), u32le(headerSize), u32le(width), u32le(height), u16le(1), u16le(24));
const riff = (chunk, body) => bytes('RIFF', u32le(100), 'WEBP', chunk, u32le(body.length), body);

test('the size of each format the page reads from its header', () => {
  const vp8l = Buffer.alloc(5);
  vp8l[0] = 0x2f;
  vp8l.writeUInt32LE(((2000 - 1) | ((1000 - 1) << 14)) >>> 0, 1);
  const table = [
    ['PNG', png(30000, 30000), { width: 30000, height: 30000 }],
    ['BMP', bmp(40, 16000, 20), { width: 16000, height: 20 }],
    ['BMP from the top', bmp(124, 640, -480), { width: 640, height: 480 }],
    ['OS/2 BMP', bytes('BM', u32le(0), u32le(0), u32le(26), u32le(12), u16le(300), u16le(200), u16le(1), u16le(24), u16le(0), u16le(0)), { width: 300, height: 200 }],
    ['GIF', bytes('GIF89a', u16le(1234), u16le(567), [0, 0, 0]), { width: 1234, height: 567 }],
    ['lossy WebP', riff('VP8 ', bytes([0, 0, 0, 0x9d, 0x01, 0x2a], u16le(4000), u16le(3000), [0, 0])), { width: 4000, height: 3000 }],
    ['lossless WebP', riff('VP8L', bytes(vp8l, Buffer.alloc(8))), { width: 2000, height: 1000 }],
    ['extended WebP', riff('VP8X', bytes([0, 0, 0, 0], [0x3f, 0x9c, 0], [0x0f, 0x27, 0], Buffer.alloc(4))), { width: 40000, height: 10000 }],
    // Metadata before the frame, and a progressive frame.
    ['JPEG', bytes([0xff, 0xd8, 0xff, 0xe0], u16be(16), Buffer.alloc(14), [0xff, 0xc2], u16be(17), [8], u16be(768), u16be(1024), [3]), { width: 1024, height: 768 }],
  ];
  for (const [format, header, size] of table) assert.deepEqual(imageSize(header), size, format);
});

test('no size from bytes that are no image or end too soon', () => {
  const table = [
    ['text', bytes('Not a picture at all.\n')],
    ['empty', bytes()],
    ['PNG cut short', png(100, 100).subarray(0, 20)],
    ['JPEG scan before any frame', bytes([0xff, 0xd8, 0xff, 0xda], u16be(8), Buffer.alloc(16))],
    ['JPEG ending in its metadata', bytes([0xff, 0xd8, 0xff, 0xe1], u16be(60000), Buffer.alloc(100))],
  ];
  for (const [what, header] of table) assert.equal(imageSize(header), null, what);
});
