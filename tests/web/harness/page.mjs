// A page of Parqueta opened in the shared browser and watched while it runs:
// console errors and warnings, uncaught errors and every request that leaves
// the page's own origin (blocked and recorded) end up in `problems`.

// How long the page may take to show a picture.
export const kReadyTimeoutMs = 20000;

// onNewDocument: a function run in the page before its own scripts.
export async function openPage(browser, url, { allowedPrefix, viewport, timezone, mediaFeatures, onNewDocument } = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    const type = message.type();
    if (type === 'error' || type === 'warn' || type === 'warning') problems.push(`console ${type}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message ?? error}`));
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const target = request.url();
    if (target.startsWith(allowedPrefix) || target.startsWith('data:') || target.startsWith('blob:')) {
      request.continue();
    } else {
      problems.push(`request outside the page's origin: ${target}`);
      request.abort('blockedbyclient');
    }
  });
  // Tasks of 50 ms or more, from the page's first script on.
  await page.evaluateOnNewDocument(() => {
    window.parquetaTestLongestTaskMs = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        window.parquetaTestLongestTaskMs = Math.max(window.parquetaTestLongestTaskMs, entry.duration);
      }
    }).observe({ type: 'longtask' });
  });
  if (onNewDocument) await page.evaluateOnNewDocument(onNewDocument);
  if (viewport) await page.setViewport(viewport);
  if (timezone) await page.emulateTimezone(timezone);
  if (mediaFeatures) await page.emulateMediaFeatures(mediaFeatures);
  try {
    await page.goto(url, { waitUntil: 'load' });
  } catch (error) {
    await page.close();
    throw error;
  }
  return { page, problems };
}

function withTimeout(promise, ms, what) {
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing after ${ms} ms`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

// Waits until window.parqueta.ready has resolved.
export async function waitReady(page) {
  await page.waitForFunction(() => window.parqueta?.ready instanceof Promise, { timeout: kReadyTimeoutMs });
  await withTimeout(page.evaluate(() => window.parqueta.ready.then(() => true)), kReadyTimeoutMs, 'window.parqueta.ready');
}

// The live state of window.parqueta.
export function state(page) {
  return page.evaluate(() => {
    const { seed, width, height, ticksDone, paused, startPictures } = window.parqueta;
    return { seed, width, height, ticksDone, paused, startPictures };
  });
}

// Moves bytes out of the page as base64: far cheaper than a serialised array.
// produce may return the bytes or a promise of them.
async function bytesFromPage(page, produce) {
  const encoded = await page.evaluate(`(async () => {
    const bytes = await (${produce})();
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  })()`);
  return new Uint8Array(Buffer.from(encoded, 'base64'));
}

// window.parqueta.pixels() as { width, height, rgba }.
export async function pagePixels(page) {
  const { width, height } = await state(page);
  const rgba = await bytesFromPage(page, () => window.parqueta.pixels());
  return { width, height, rgba };
}

// What the canvas shows, as { width, height, rgba }: the page reads it back from
// the canvas, in the worker that draws it when it has handed it to one.
export async function canvasPixels(page) {
  const { width, height } = await page.$eval('#picture', (canvas) => ({ width: canvas.width, height: canvas.height }));
  const rgba = await bytesFromPage(page, () => window.parqueta.canvasPixels());
  return { width, height, rgba };
}

// The text of id="error" when it is shown, else ''.
export function shownError(page) {
  return page.evaluate(() => {
    const element = document.getElementById('error');
    if (!element || !element.getClientRects().length) return '';
    const style = getComputedStyle(element);
    return style.visibility === 'hidden' || style.opacity === '0' ? '' : element.textContent.trim();
  });
}

// The longest the page has kept its main thread busy at once, in ms (0 when
// never 50 ms or more).
export function longestTaskMs(page) {
  return page.evaluate(() => window.parquetaTestLongestTaskMs);
}
