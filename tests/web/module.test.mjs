// The engine's WebAssembly module on its own (no browser): for the same seed,
// size, ticks and start picture its pixels equal parqueta-render's, however the
// ticks are sliced, and bad sizes come back as statuses.
//
//   node --test tests/web/module.test.mjs
// PARQUETA_WASM names another module than build/wasm's, PARQUETA_RENDER another
// renderer than build/release's.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { loadModule, StartStatus } from '../../web/engine.mjs';
import { encodeBmp24 } from './harness/bmp.mjs';
import { assertSamePicture } from './harness/compare.mjs';
import { render } from './harness/renderer.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const wasmPath =
  process.env.PARQUETA_WASM ?? path.join(repoRoot, 'build/wasm/src/platform/web/parqueta.wasm');

// A start picture whose every pixel differs from its neighbours, so a copy one
// pixel off or with channels swapped shows.
function startPicture(width, height) {
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      rgba.set([(x * 7 + y) & 255, (y * 11 + 3 * x) & 255, (x * y + 50) & 255, 255], (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}

let scratch;
let module;
before(async () => {
  scratch = await mkdtemp(path.join(os.tmpdir(), 'parqueta-module-'));
  module = await loadModule(await readFile(wasmPath));
});
after(() => rm(scratch, { recursive: true, force: true }));

let starts = 0;
// Starts the renderer at once (the start picture is written synchronously), so it
// runs beside the module on another core.
function rendered({ seed, width, height, ticks, start }) {
  let startPath;
  if (start) {
    startPath = path.join(scratch, `start-${++starts}.bmp`);
    writeFileSync(startPath, encodeBmp24(start));
  }
  return render({ seed, width, height, ticks, start: startPath }, scratch);
}

describe('the module paints what parqueta-render paints', () => {
  // slices: how the ticks are handed to the module, with the changes collected
  // after each slice as the page does every frame.
  const cases = [
    { seed: 0n, width: 64, height: 48, ticks: 0 },
    { seed: 1n, width: 200, height: 150, ticks: 3000, slices: [1, 7, 992, 2000] },
    // Above 2^53, where a JavaScript number would round it to another seed.
    { seed: 9007199254740993n, width: 97, height: 61, ticks: 5000 },
    { seed: 18446744073709551615n, width: 640, height: 360, ticks: 2000 },
    // Narrow and tall: cell sizes from the smallest mean.
    { seed: 77n, width: 3, height: 500, ticks: 3000 },
    // Long runs, where rounding in the oscillators would have drifted apart.
    { seed: 2024n, width: 48, height: 40, ticks: 100000, slices: [33333, 66667] },
    { seed: 4242424242n, width: 120, height: 90, ticks: 100000 },
    // Start pictures cut on the right, below, or not at all.
    { seed: 5n, width: 40, height: 40, ticks: 500, start: startPicture(61, 25) },
    { seed: 6n, width: 50, height: 30, ticks: 0, start: startPicture(20, 45) },
    { seed: 7n, width: 30, height: 20, ticks: 200, start: startPicture(30, 20), slices: [50, 150] },
  ];
  for (const c of cases) {
    const name = `seed ${c.seed}, ${c.width}x${c.height}, ${c.ticks} ticks` +
      (c.start ? `, ${c.start.width}x${c.start.height} start picture` : '') +
      (c.slices ? ` in slices of ${c.slices.join(', ')}` : '');
    test(name, async () => {
      const expected = rendered(c);
      assert.equal(module.start(c.seed, c.width, c.height, c.start), StartStatus.ok);
      for (const slice of c.slices ?? [c.ticks]) {
        module.tick(slice);
        for (const r of module.collect()) {
          assert.ok(r.left >= 0 && r.top >= 0 && r.right <= c.width && r.bottom <= c.height &&
            r.left < r.right && r.top < r.bottom, `changed rect ${JSON.stringify(r)} in the picture`);
        }
      }
      const actual = { width: module.width(), height: module.height(), rgba: module.rgba() };
      assertSamePicture(actual, await expected, name);
    });
  }
});

test('the first collect covers the whole picture, black included', () => {
  assert.equal(module.start(3n, 20, 10, startPicture(5, 5)), StartStatus.ok);
  assert.deepEqual(module.collect(), [{ left: 0, top: 0, right: 20, bottom: 10 }]);
  assert.deepEqual(module.collect(), []);
});

// Reads a packed block (Engine.collectPacked) back into its areas and checks
// each area's pixels against the picture's.
function assertPackedFromPicture(block, picture, name) {
  const count = block[0];
  const rgba = new Uint32Array(picture.rgba.buffer, picture.rgba.byteOffset, picture.width * picture.height);
  let at = 1 + count * 4;
  const areas = [];
  for (let i = 0; i < count; ++i) {
    const [left, top, right, bottom] = block.subarray(1 + 4 * i, 5 + 4 * i);
    areas.push({ left, top, right, bottom });
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x, ++at) {
        if (block[at] !== rgba[y * picture.width + x]) assert.fail(`${name}: pixel (${x}, ${y}) of area ${i}`);
      }
    }
  }
  assert.equal(at, block.length, `${name}: the block ends with the last area's pixels`);
  return areas;
}

test('a packed block carries the changed areas with the picture\'s own pixels', () => {
  const width = 640;
  const height = 360;
  assert.equal(module.start(11n, width, height, startPicture(120, 70)), StartStatus.ok);
  const picture = () => ({ width, height, rgba: module.rgba() });
  // A new picture is too large to pack: it comes whole.
  assert.deepEqual(assertPackedFromPicture(module.collectPacked(), picture(), 'new picture'),
    [{ left: 0, top: 0, right: width, bottom: height }]);
  assert.equal(module.collectPacked(), null, 'nothing changed since');
  // Past the first ticks, which paint few dots.
  module.tick(200);
  assertPackedFromPicture(module.collectPacked(), picture(), '200 ticks');
  // A tick or two: some hundreds of areas, each on its own. Forty: more areas
  // than the picture keeps, folded into one that is too large to pack.
  for (const [ticks, whole] of [[1, false], [2, false], [40, true]]) {
    module.tick(ticks);
    const areas = assertPackedFromPicture(module.collectPacked(), picture(), `${ticks} ticks`);
    if (whole) assert.deepEqual(areas, [{ left: 0, top: 0, right: width, bottom: height }], `${ticks} ticks`);
    else assert.ok(areas.length > 1, `${ticks} ticks: ${areas.length} areas, each on its own`);
  }
});

test('bad sizes and start pictures are refused with their status', () => {
  const table = [
    [0, 10, undefined, StartStatus.badSize],
    [10, 0, undefined, StartStatus.badSize],
    [16385, 10, undefined, StartStatus.badSize],
    [10, -1, undefined, StartStatus.badSize],
    [10, 10, { width: 0, height: 4, rgba: new Uint8Array(0) }, StartStatus.badStart],
    [10, 10, { width: 16385, height: 1, rgba: new Uint8Array(16385 * 4) }, StartStatus.badStart],
    [10, 10, { width: 4, height: 4, rgba: new Uint8Array(4 * 4 * 4 - 1) }, StartStatus.badStart],
  ];
  assert.equal(module.start(1n, 12, 9), StartStatus.ok);
  for (const [width, height, start, status] of table) {
    assert.equal(module.start(1n, width, height, start), status, `${width}x${height}`);
    assert.deepEqual([module.width(), module.height()], [12, 9], 'the picture before stays after a refusal');
  }
});

// The module's exports, for filling its memory as a page that has used it long
// would have.
async function rawModule() {
  const { instance } = await WebAssembly.instantiate(await readFile(wasmPath), {});
  instance.exports._initialize();
  return instance.exports;
}

// Takes all the memory the module can still grow to, in blocks of 1 MB; returns
// them for freeing.
function fillMemory(exports) {
  const blocks = [];
  for (let block = exports.parqueta_alloc(1 << 20); block !== 0; block = exports.parqueta_alloc(1 << 20)) {
    blocks.push(block);
  }
  return blocks;
}

test('a picture that does not fit leaves the one before, and a later one that fits starts', async () => {
  const e = await rawModule();
  assert.equal(e.parqueta_start(5, 0, 64, 48, 0, 0, 0), StartStatus.ok);
  const blocks = fillMemory(e);
  assert.ok(blocks.length > 1000, `${blocks.length} MB filled`);
  assert.equal(e.parqueta_start(6, 0, 2000, 1500, 0, 0, 0), StartStatus.outOfMemory);
  assert.deepEqual([e.parqueta_width(), e.parqueta_height()], [64, 48], 'the picture before');
  e.parqueta_tick(10);
  assert.ok(e.parqueta_collect() >= 1, 'the picture before goes on');
  for (const block of blocks) e.parqueta_free(block);
  assert.equal(e.parqueta_start(6, 0, 2000, 1500, 0, 0, 0), StartStatus.ok);
  assert.deepEqual([e.parqueta_width(), e.parqueta_height()], [2000, 1500]);
});

test('the module imports nothing', async () => {
  const compiled = await WebAssembly.compile(await readFile(wasmPath));
  assert.deepEqual(WebAssembly.Module.imports(compiled), []);
});
