// The built page (build/web) in headless Chromium, through its public
// interface: URL parameters, window.parqueta, the canvas, the keys, the start
// picture. Its pictures must equal parqueta-render's for the same seed, size,
// ticks and start picture, pixel for pixel.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { bmpWithHeaders, encodeBmp24, encodeBmp32 } from './harness/bmp.mjs';
import { launchChromium } from './harness/chromium.mjs';
import { assertSamePicture } from './harness/compare.mjs';
import { catchDownloads } from './harness/downloads.mjs';
import {
  canvasPixels, kReadyTimeoutMs, longestTaskMs, openPage, pagePixels, shownError, state, waitReady,
} from './harness/page.mjs';
import { webRoot } from './harness/paths.mjs';
import { blankPng, decodePng, encodePng } from './harness/png.mjs';
import { render } from './harness/renderer.mjs';
import { serveFolder } from './harness/server.mjs';

const kCaseTimeoutMs = 60000;

let chromium;
let server;
let scratch;
let downloads;

before(async () => {
  scratch = await mkdtemp(path.join(os.tmpdir(), 'parqueta-webtest-'));
  server = await serveFolder(webRoot);
  chromium = await launchChromium();
  downloads = await catchDownloads(chromium.browser, scratch);
});

after(async () => {
  await downloads?.detach();
  await chromium?.close();
  await server?.close();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

function query(parameters) {
  return new URLSearchParams(Object.entries(parameters).map(([name, value]) => [name, `${value}`])).toString();
}

function servedUrl(parameters = {}) {
  return `${server.origin}/index.html?${query(parameters)}`;
}

// Opens the page, runs check(page), then insists that the page reported no
// problem and closes it.
async function onPage(url, options, check) {
  const allowedPrefix = url.startsWith('file:') ? pathToFileURL(webRoot).href + '/' : server.origin + '/';
  const { page, problems } = await openPage(chromium.browser, url, { allowedPrefix, ...options });
  try {
    await check(page, problems);
    assert.deepEqual(problems, [], 'the page reported problems');
  } finally {
    await page.close();
  }
}

// A still asked for with ticks=N: the page's state, picture and canvas once
// ready resolves.
async function assertStill(page, still, expected) {
  await waitReady(page);
  assert.deepEqual(
    await state(page).then(({ seed, width, height, ticksDone }) => ({ seed, width, height, ticksDone })),
    { seed: still.seed, width: still.width, height: still.height, ticksDone: still.ticks },
  );
  assert.equal(await shownError(page), '', 'no error is shown');
  assertSamePicture(await pagePixels(page), expected, 'pixels()');
  assertSamePicture(await canvasPixels(page), expected, 'the canvas');
  // Painted in one go, the long still below keeps the page from answering for
  // seconds; in slices no task comes near this.
  const busyMs = await longestTaskMs(page);
  assert.ok(busyMs < 1000, `the page did not answer for ${Math.round(busyMs)} ms at once`);
}

const kStills = [
  { seed: '1', width: 64, height: 48, ticks: 300 },
  // 2^64 - 1, and an odd size whose rows are no multiple of 4 bytes in a BMP.
  { seed: '18446744073709551615', width: 37, height: 23, ticks: 200 },
  // 2^53 + 1: read as a Number it would become 2^53, another picture.
  { seed: '9007199254740993', width: 50, height: 40, ticks: 250 },
  { seed: '42', width: 1, height: 1, ticks: 100 },
  { seed: '7', width: 96, height: 64, ticks: 0 },
  { seed: '3141592653589793238', width: 320, height: 180, ticks: 400 },
  // Enough ticks that the page paints them over many frames.
  { seed: '65537', width: 24, height: 16, ticks: 20000 },
];

const name = ({ seed, width, height, ticks }) => `seed ${seed}, ${width}x${height}, ${ticks} ticks`;

describe('a still from URL parameters equals parqueta-render\'s', { timeout: kCaseTimeoutMs }, () => {
  for (const still of kStills) {
    it(name(still), async () => {
      const expected = await render(still, scratch);
      await onPage(servedUrl(still), {}, (page) => assertStill(page, still, expected));
    });
  }

  it(`opened from file://: ${name(kStills[2])}`, async () => {
    const still = kStills[2];
    const expected = await render(still, scratch);
    const url = `${pathToFileURL(path.join(webRoot, 'index.html')).href}?${query(still)}`;
    await onPage(url, {}, (page) => assertStill(page, still, expected));
  });
});

// SHA-256 of the page's pixels() and of its canvas, hex: pictures too large to
// carry out of the page whole.
function pageDigests(page) {
  return page.evaluate(async () => {
    const hex = async (bytes) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
      .map((byte) => byte.toString(16).padStart(2, '0')).join('');
    const canvas = document.getElementById('picture');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { pixels: await hex(window.parqueta.pixels()), canvas: await hex(shown) };
  });
}

// Records every putImageData on the page: the ticks done by then and the area.
function recordCanvasPuts() {
  window.parquetaTestPuts = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function record(image, dx, dy, x = 0, y = 0, w = image.width, h = image.height) {
    window.parquetaTestPuts.push({ ticksDone: window.parqueta?.ticksDone, x, y, w, h });
    return put.call(this, image, dx, dy, x, y, w, h);
  };
}

describe('a still beyond a live picture\'s size', { timeout: 180000 }, () => {
  it('8192x8192 is painted unseen, then shown once in bands, equal to parqueta-render\'s', async () => {
    const still = { seed: '99', width: 8192, height: 8192, ticks: 40 };
    const expected = await render(still, scratch);
    const digest = createHash('sha256').update(expected.rgba).digest('hex');
    await onPage(servedUrl(still), { onNewDocument: recordCanvasPuts }, async (page) => {
      await waitReady(page);
      assert.equal((await state(page)).ticksDone, still.ticks);
      const puts = await page.evaluate(() => window.parquetaTestPuts);
      assert.ok(puts.length > 1, `${puts.length} puts: the picture is shown in bands`);
      let row = 0;
      for (const { ticksDone, x, y, w, h } of puts) {
        assert.deepEqual({ ticksDone, x, y, w }, { ticksDone: still.ticks, x: 0, y: row, w: still.width },
          'each put is the next band of whole rows, once every tick is done');
        row += h;
      }
      assert.equal(row, still.height, 'every row shown once');
      assert.deepEqual(await pageDigests(page), { pixels: digest, canvas: digest });
    });
  });
});

describe('without parameters', { timeout: kCaseTimeoutMs }, () => {
  it('fills the window at device pixels and shows its seed from the clock', async () => {
    const viewport = { width: 300, height: 150, deviceScaleFactor: 2 };
    await onPage(servedUrl(), { viewport }, async (page) => {
      await waitReady(page);
      const { seed, width, height } = await state(page);
      assert.deepEqual({ width, height }, { width: 600, height: 300 }, 'the picture\'s size');
      const canvas = await page.$eval('#picture', (element) => ({ width: element.width, height: element.height }));
      assert.deepEqual(canvas, { width: 600, height: 300 }, 'the canvas\'s size');
      const box = await page.$eval('#picture', (element) => {
        const { left, top, width, height } = element.getBoundingClientRect();
        return { left, top, width, height };
      });
      assert.deepEqual(box, { left: 0, top: 0, width: 300, height: 150 }, 'the canvas covers the window');
      assert.match(seed, /^(0|[1-9]\d{0,19})$/, 'a decimal seed');
      assert.ok(BigInt(seed) < 2n ** 64n, `seed ${seed} fits 64 bits`);
      assert.equal(await page.$eval('#seed', (element) => element.textContent.trim()), seed, 'the seed shown');
    });
  });
});

// A new viewport, and a frame drawn: headless Chromium reports media query
// changes when it draws the next frame, which it does only when asked to (a
// screenshot of the viewport asks; one beyond it would resize the page).
async function changeViewport(page, viewport) {
  await page.setViewport(viewport);
  await page.screenshot({ clip: { x: 0, y: 0, width: 1, height: 1 }, captureBeyondViewport: false });
}

describe('a change of the device pixel ratio alone is followed', { timeout: kCaseTimeoutMs }, () => {
  const cssBox = (page) => page.$eval('#picture', (element) => {
    const { width, height } = element.getBoundingClientRect();
    return { width, height };
  });
  it('a window-sized picture starts again at the new device size', async () => {
    const viewport = { width: 300, height: 150, deviceScaleFactor: 1 };
    await onPage(servedUrl({ seed: '23' }), { viewport }, async (page) => {
      await waitReady(page);
      await changeViewport(page, { ...viewport, deviceScaleFactor: 2 });
      await page.waitForFunction(() => window.parqueta.width === 600 && window.parqueta.height === 300,
        { timeout: 5000 }).catch(() => assert.fail('no 600x300 picture within 5 s of the ratio becoming 2'));
      assert.deepEqual(await cssBox(page), { width: 300, height: 150 }, 'the canvas still covers the window');
    });
  });

  it('a picture of a fixed size is shown at one canvas pixel a device pixel', async () => {
    const viewport = { width: 300, height: 150, deviceScaleFactor: 1 };
    await onPage(servedUrl({ seed: '23', width: 100, height: 80 }), { viewport }, async (page) => {
      await waitReady(page);
      assert.deepEqual(await cssBox(page), { width: 100, height: 80 }, 'at a ratio of 1');
      for (const [ratio, box] of [[2, { width: 50, height: 40 }], [1.25, { width: 80, height: 64 }]]) {
        await changeViewport(page, { ...viewport, deviceScaleFactor: ratio });
        await page.waitForFunction((width) => document.getElementById('picture').getBoundingClientRect().width === width,
          { timeout: 5000 }, box.width).catch(() => {});
        assert.deepEqual(await cssBox(page), box, `at a ratio of ${ratio}`);
      }
      assert.deepEqual([(await state(page)).width, (await state(page)).height], [100, 80], 'the picture\'s size');
    });
  });
});

// Keeps the exports of the page's module as window.parquetaTestModule, so that
// a test can fill its memory as a page that has run long and large would have.
function keepModuleExports() {
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate.apply(WebAssembly, args);
    window.parquetaTestModule = result.instance.exports;
    return result;
  };
}

describe('a window size that does not fit in memory', { timeout: kCaseTimeoutMs }, () => {
  it('is named, the picture before goes on, and a later size that fits starts', async () => {
    const viewport = { width: 200, height: 100, deviceScaleFactor: 1 };
    await onPage(servedUrl({ seed: '17' }), { viewport, onNewDocument: keepModuleExports }, async (page) => {
      await waitReady(page);
      const filled = await page.evaluate(() => {
        const e = window.parquetaTestModule;
        window.parquetaTestBlocks = [];
        for (let block = e.parqueta_alloc(1 << 20); block !== 0; block = e.parqueta_alloc(1 << 20)) {
          window.parquetaTestBlocks.push(block);
        }
        return window.parquetaTestBlocks.length;
      });
      assert.ok(filled > 1000, `${filled} MB of the module's memory filled`);
      await page.setViewport({ ...viewport, width: 1000, height: 800 });
      await page.waitForFunction(() => document.getElementById('error')?.textContent.includes('1000x800'),
        { timeout: 5000 }).catch(() => assert.fail('no error naming 1000x800'));
      assert.match(await shownError(page), /memory/, 'the error says why');
      const before = await state(page);
      assert.deepEqual([before.width, before.height], [200, 100], 'the picture before');
      await page.waitForFunction((done) => window.parqueta.ticksDone > done, { timeout: 5000 }, before.ticksDone)
        .catch(() => assert.fail('the picture before stopped'));

      await page.evaluate(() => {
        for (const block of window.parquetaTestBlocks) window.parquetaTestModule.parqueta_free(block);
      });
      await page.setViewport({ ...viewport, width: 1100, height: 700 });
      await page.waitForFunction(() => window.parqueta.width === 1100 && window.parqueta.height === 700,
        { timeout: 5000 }).catch(() => assert.fail('no 1100x700 picture after the memory was freed'));
      await page.keyboard.press('p');
      await new Promise((resolve) => setTimeout(resolve, 100));
      assertSamePicture(await canvasPixels(page), await pagePixels(page), 'the canvas at the new size');
    });
  });
});

// Kathmandu is 5 h 45 min ahead of UTC all year: a name made from UTC, or
// from a shifted month or hour, lies outside the moments checked below.
const kZone = { name: 'Asia/Kathmandu', offsetMs: (5 * 60 + 45) * 60000 };

// The moment a saved picture's name gives, read as local time in kZone.
function momentOfName(fileName) {
  const [, y, mo, d, h, mi, s, ms] = fileName.match(/^Pic(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)(\d{3})\.png$/).map(Number);
  return Date.UTC(y, mo - 1, d, h, mi, s, ms) - kZone.offsetMs;
}

// A still is drawn by the page itself, a live picture by a worker: each saves
// from the canvas that holds it.
const kSaved = [
  { name: 'a still', parameters: kStills[1], settle: async () => {} },
  {
    name: 'a live picture, paused',
    parameters: { seed: '5', width: 48, height: 32 },
    async settle(page) {
      await page.waitForFunction(() => window.parqueta.ticksDone >= 3, { timeout: 5000 });
      await page.keyboard.press('p');
    },
  },
];

describe('Space saves the picture', { timeout: kCaseTimeoutMs }, () => {
  for (const { name: what, parameters, settle } of kSaved) {
    it(`${what}, as a PNG named Pic + local time, equal to pixels()`, async () => {
      await onPage(servedUrl(parameters), { timezone: kZone.name }, async (page) => {
        await waitReady(page);
        await settle(page);
        const pressed = Date.now();
        await page.keyboard.press('Space');
        const saved = await downloads.next(10000);
        const ended = Date.now();
        assert.equal(saved.state, 'completed', 'the download');
        assert.match(saved.name, /^Pic\d{17}\.png$/);
        const moment = momentOfName(saved.name);
        assert.ok(moment >= pressed - 1000 && moment <= ended + 1000,
          `${saved.name} names ${new Date(moment).toISOString()}, saved between ` +
          `${new Date(pressed).toISOString()} and ${new Date(ended).toISOString()}`);
        const png = decodePng(await readFile(saved.file), saved.name);
        assertSamePicture(png, await pagePixels(page), saved.name);
      });
    });
  }
});

// Ways a live picture's canvas gets drawn: by a worker, or by the page where
// it has no worker to hand the canvas to or its worker stops. onNewDocument
// runs before the page's scripts, with every putImageData on the page recorded.
const kDrawnBy = [
  { name: 'a worker', onNewDocument: () => {}, putsOnPage: false },
  { name: 'the page, without workers', onNewDocument: () => { delete window.Worker; }, putsOnPage: true },
  {
    name: 'the page, once its worker failed',
    onNewDocument: () => {
      const RealWorker = window.Worker;
      window.Worker = class extends RealWorker {
        constructor() {
          super(URL.createObjectURL(new Blob(['throw new Error("a worker that fails")'], { type: 'text/javascript' })));
        }
      };
    },
    putsOnPage: true,
  },
];

describe('a live picture\'s canvas', { timeout: kCaseTimeoutMs }, () => {
  for (const { name: drawer, onNewDocument, putsOnPage } of kDrawnBy) {
    it(`drawn by ${drawer}, shows pixels()`, async () => {
      const setUp = `(${recordCanvasPuts})(); (${onNewDocument})();`;
      await onPage(servedUrl({ seed: '31', width: 200, height: 120 }), { onNewDocument: setUp }, async (page) => {
        await waitReady(page);
        await page.waitForFunction(() => window.parqueta.ticksDone >= 10, { timeout: 5000 });
        await page.keyboard.press('p');
        const puts = await page.evaluate(() => window.parquetaTestPuts.length);
        assert.equal(puts > 0, putsOnPage, `${puts} putImageData calls on the page`);
        assertSamePicture(await canvasPixels(page), await pagePixels(page), 'the canvas');
      });
    });
  }
});

describe('keys on a focused control do what the control does', { timeout: kCaseTimeoutMs }, () => {
  it('Space on the focused start picture button opens the picker and saves nothing; P still pauses', async () => {
    await onPage(servedUrl({ seed: '3', width: 32, height: 24 }), {}, async (page) => {
      await waitReady(page);
      await page.focus('#start-picture');
      const [chooser] = await Promise.all([
        page.waitForFileChooser({ timeout: 5000 }).catch(() => assert.fail('no file picker within 5 s of Space')),
        page.keyboard.press('Space'),
      ]);
      await chooser.cancel();
      await assert.rejects(downloads.next(1000), /no download/, 'Space saved a picture');
      await page.keyboard.press('p');
      assert.equal((await state(page)).paused, true, 'P on the focused button pauses');
    });
  });
});

// A start picture wider and lower than the picture: its right part is cut and
// black stays below it.
async function writeStartPicture() {
  const width = 45;
  const height = 20;
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      rgba.set([(x * 5 + 3) & 255, (y * 13 + 7) & 255, (x * y * 3) & 255, 255], (y * width + x) * 4);
    }
  }
  const file = path.join(scratch, 'start.bmp');
  const bytes = encodeBmp24({ width, height, rgba });
  await writeFile(file, bytes);
  return { file, bytes, type: 'image/bmp' };
}

async function writeNoPicture() {
  const file = path.join(scratch, 'notes.txt');
  const bytes = Buffer.from('Not a picture at all.\n');
  await writeFile(file, bytes);
  return { file, bytes, type: 'text/plain' };
}

const kGiveStart = {
  async picked(page, start) {
    const input = await page.$('#start-picture');
    assert.ok(input, 'an <input id="start-picture">');
    await input.uploadFile(start.file);
  },
  async dropped(page, start) {
    await page.evaluate((base64, fileName, type) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const data = new DataTransfer();
      data.items.add(new File([bytes], fileName, { type }));
      const target = document.getElementById('picture');
      for (const type of ['dragenter', 'dragover', 'drop']) {
        target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      }
    }, start.bytes.toString('base64'), path.basename(start.file), start.type);
  },
};

describe('a start picture, picked or dropped', { timeout: kCaseTimeoutMs }, () => {
  const still = { seed: '2718281828', width: 40, height: 30, ticks: 150 };
  for (const [how, give] of Object.entries(kGiveStart)) {
    it(`${how}, restarts the still from it as parqueta-render --start does`, async () => {
      const start = await writeStartPicture();
      const expected = await render({ ...still, start: start.file }, scratch);
      await onPage(servedUrl(still), {}, async (page) => {
        await waitReady(page);
        assert.equal((await state(page)).startPictures, 0, 'startPictures before');
        await give(page, start);
        await page.waitForFunction(() => window.parqueta.startPictures === 1, { timeout: kReadyTimeoutMs });
        await assertStill(page, still, expected);
      });
    });
  }

  for (const [how, give] of Object.entries(kGiveStart)) {
    it(`${how}, a file that is no picture is named in an error and the still stays`, async () => {
      const notes = await writeNoPicture();
      const expected = await render(still, scratch);
      await onPage(servedUrl(still), {}, async (page) => {
        await waitReady(page);
        await give(page, notes);
        await page.waitForFunction(() => document.getElementById('error')?.textContent.includes('notes.txt'),
          { timeout: kReadyTimeoutMs }).catch(() => assert.fail('no error naming notes.txt'));
        assert.match(await shownError(page), /notes\.txt/, 'the error is shown');
        assert.equal((await state(page)).startPictures, 0, 'startPictures');
        assertSamePicture(await pagePixels(page), expected, 'pixels()');
      });
    });
  }
});

// An image file whose header claims width x height, with no pixels behind it:
// what a page that decodes before it checks the size cannot read.
function claimedSize(format, width, height) {
  if (format === 'PNG') return encodePng({ width, height }, { compressedRows: Buffer.from([0x78, 0x9c, 0x03, 0x00]) });
  return bmpWithHeaders(width, height, 24, Math.ceil((width * 3) / 4) * 4, 0);
}

describe('a start picture of huge dimensions', { timeout: kCaseTimeoutMs }, () => {
  const still = { seed: '2718281828', width: 40, height: 30, ticks: 150 };
  const kTooLarge = [
    ['PNG', 30000, 30000],
    ['PNG', 16000, 16000],
    ['BMP', 20000, 10], // few pixels, but a side beyond the renderer's
  ];
  for (const [format, width, height] of kTooLarge) {
    it(`a ${width}x${height} ${format} is refused at once, naming its size and the limit`, async () => {
      const fileName = `huge.${format.toLowerCase()}`;
      const start = { file: path.join(scratch, fileName), bytes: claimedSize(format, width, height), type: `image/${format.toLowerCase()}` };
      const expected = await render(still, scratch);
      await onPage(servedUrl(still), {}, async (page) => {
        await waitReady(page);
        await kGiveStart.dropped(page, start);
        await page.waitForFunction(() => document.getElementById('error')?.textContent.trim(), { timeout: 5000 })
          .catch(() => assert.fail('no error within 5 s'));
        const message = await shownError(page);
        assert.ok(message.includes(fileName) && message.includes(`${width}x${height}`), message);
        assert.match(message, /16384 pixels a side and 64 million pixels/, message);
        assert.equal((await state(page)).startPictures, 0, 'startPictures');
        assertSamePicture(await pagePixels(page), expected, 'pixels()');
      });
    });
  }

  it('a 6000x6000 PNG is decoded without the page stopping and cut to the picture', async () => {
    const start = { file: path.join(scratch, 'large.png'), bytes: await blankPng(6000, 6000), type: 'image/png' };
    const expected = await render({ ...still, start: await writeBlackBmp(still) }, scratch);
    await onPage(servedUrl(still), {}, async (page) => {
      await waitReady(page);
      await kGiveStart.dropped(page, start);
      await page.waitForFunction(() => window.parqueta.startPictures === 1, { timeout: kReadyTimeoutMs });
      await assertStill(page, still, expected);
    });
  });
});

// A black start picture of the still's size, for the renderer.
async function writeBlackBmp({ width, height }) {
  const file = path.join(scratch, 'black.bmp');
  await writeFile(file, encodeBmp24({ width, height, rgba: new Uint8Array(width * height * 4) }));
  return file;
}

// A start picture with every alpha from opaque to fully transparent, each over
// colours that differ from pixel to pixel and row to row.
function translucentPicture(width, height) {
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const alpha = [0, 3, 128, 254, 255][(x + y) % 5];
      rgba.set([(x * 9 + 200) & 255, (y * 17 + 100) & 255, (x * y + 50) & 255, alpha], (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}

describe('a start picture with transparency', { timeout: kCaseTimeoutMs }, () => {
  const still = { seed: '161803', width: 40, height: 30, ticks: 0 };
  const kFormats = [
    ['PNG', 'start.png', 'image/png', encodePng],
    ['32-bit BMP', 'start32.bmp', 'image/bmp', encodeBmp32],
  ];
  for (const [format, fileName, type, encode] of kFormats) {
    it(`${format}: its colours are used as stored, as parqueta-render --start uses a 32-bit BMP's`, async () => {
      const picture = translucentPicture(37, 26);
      const bmp = path.join(scratch, 'translucent.bmp');
      await writeFile(bmp, encodeBmp32(picture));
      const expected = await render({ ...still, start: bmp }, scratch);
      const start = { file: path.join(scratch, fileName), bytes: encode(picture), type };
      await writeFile(start.file, start.bytes);
      await onPage(servedUrl(still), {}, async (page) => {
        await waitReady(page);
        await kGiveStart.dropped(page, start);
        await page.waitForFunction(() => window.parqueta.startPictures === 1, { timeout: kReadyTimeoutMs });
        await assertStill(page, still, expected);
      });
    });
  }
});

// Ways the picture stops and starts again: pause(page) returns what resume()
// needs.
const kStandStill = [
  {
    name: 'P pauses, a second P resumes',
    async pause(page) {
      await page.keyboard.press('p');
      assert.equal((await state(page)).paused, true, 'paused after P');
    },
    async resume(page) {
      await page.keyboard.press('p');
      assert.equal((await state(page)).paused, false, 'paused after a second P');
    },
  },
  {
    name: 'hidden behind another page, shown again',
    async pause(page) {
      const other = await page.browser().newPage();
      await other.bringToFront();
      assert.equal(await page.evaluate(() => document.visibilityState), 'hidden', 'the page is hidden');
      return other;
    },
    async resume(page, other) {
      await page.bringToFront();
      await other.close();
    },
  },
];

describe('the picture stands still', { timeout: kCaseTimeoutMs }, () => {
  for (const way of kStandStill) {
    it(`${way.name}; the canvas then shows pixels()`, async () => {
      await onPage(servedUrl({ seed: '5', width: 48, height: 32 }), {}, async (page) => {
        await waitReady(page);
        await page.waitForFunction(() => window.parqueta.ticksDone >= 3, { timeout: 5000 });
        assert.equal((await state(page)).paused, false, 'paused at first');
        const held = await way.pause(page);
        // A tick already under way may still end.
        await new Promise((resolve) => setTimeout(resolve, 100));
        const { ticksDone } = await state(page);
        await new Promise((resolve) => setTimeout(resolve, 500));
        assert.equal((await state(page)).ticksDone, ticksDone, 'ticksDone over 0.5 s of standing still');
        // Every tick so far reached the canvas through its changed rectangles.
        assertSamePicture(await canvasPixels(page), await pagePixels(page), 'the canvas standing still');
        await way.resume(page, held);
        await page.waitForFunction((done) => window.parqueta.ticksDone > done, { timeout: 5000 }, ticksDone)
          .catch(() => assert.fail(`no tick within 5 s of resuming after ${ticksDone}`));
      });
    });
  }
});

describe('F toggles full screen', { timeout: kCaseTimeoutMs }, () => {
  it('enters on the first F and leaves on the second', async () => {
    await onPage(servedUrl({ seed: '13', width: 16, height: 16 }), {}, async (page) => {
      await waitReady(page);
      for (const wanted of [true, false]) {
        await page.keyboard.press('f');
        await page.waitForFunction((on) => (document.fullscreenElement !== null) === on, { timeout: 5000 }, wanted)
          .catch(() => assert.fail(`full screen not ${wanted ? 'entered' : 'left'} within 5 s of F`));
      }
    });
  });
});

describe('prefers-reduced-motion', { timeout: kCaseTimeoutMs }, () => {
  it('slows the picture down to a few ticks over 2 s', async () => {
    const mediaFeatures = [{ name: 'prefers-reduced-motion', value: 'reduce' }];
    await onPage(servedUrl({ seed: '11', width: 48, height: 32 }), { mediaFeatures }, async (page) => {
      await waitReady(page);
      const first = (await state(page)).ticksDone;
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const ticks = (await state(page)).ticksDone - first;
      // Unreduced, 2 s are 50 ticks.
      assert.ok(ticks <= 4, `${ticks} ticks in 2 s`);
    });
  });
});

describe('a bad URL parameter is named on the page and nothing starts', { timeout: kCaseTimeoutMs }, () => {
  const kBad = [
    { parameters: { seed: 'abc', width: 8, height: 8 }, culprit: 'seed' },
    { parameters: { seed: '18446744073709551616', width: 8, height: 8 }, culprit: 'seed' },
    { parameters: { seed: '1', width: 0, height: 8 }, culprit: 'width' },
    { parameters: { seed: '1', width: 8, height: 16385 }, culprit: 'height' },
    { parameters: { seed: '1', width: 8, height: 8, ticks: 10000001 }, culprit: 'ticks' },
    { parameters: { seed: '1', width: 8192, height: 8192 }, culprit: 'width' },
  ];
  for (const { parameters, culprit } of kBad) {
    it(query(parameters), async () => {
      await onPage(servedUrl(parameters), {}, async (page, problems) => {
        await page.waitForFunction(
          () => document.getElementById('error')?.textContent.trim(), { timeout: kReadyTimeoutMs });
        await new Promise((resolve) => setTimeout(resolve, 300));
        const message = await shownError(page);
        assert.match(message, new RegExp(`\\b${culprit}\\b`, 'i'), 'the message names the parameter');
        assert.doesNotMatch(message, /\n/, 'one line');
        const ticksDone = await page.evaluate(() => window.parqueta?.ticksDone ?? 0);
        assert.equal(ticksDone, 0, 'ticks done');
        // The page may log the mistake; it must not throw.
        problems.splice(0, problems.length, ...problems.filter((problem) => !problem.startsWith('console')));
      });
    });
  }
});
