// The engine's cost per tick in the browser beside the native one, and the
// size of what the page carries. Run through bench/web/measure.sh.
//
// Both sides paint the same still (one seed, 1920x1080): the renderer's time
// and the page's time to its ready promise, each for 0 and for N ticks, so that
// start-up and file writing cancel out. The live page's main-thread time per
// tick (tick, collecting the changes and putting them on the canvas) comes from
// Chromium's own task accounting over a few seconds.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { launchChromium } from '../../tests/web/harness/chromium.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const renderPath = path.join(repoRoot, 'build/release/tools/render/parqueta-render');
const pagePath = path.join(repoRoot, 'build/web/index.html');
const wasmPath = path.join(repoRoot, 'build/wasm/src/platform/web/parqueta.wasm');
const run = promisify(execFile);

const kSeed = '20261216';
const kWidth = 1920;
const kHeight = 1080;
const kTicks = Number(process.env.TICKS ?? 3000);
const kRepeats = 3;
const kLiveSeconds = 5;

async function best(measure) {
  let fastest = Infinity;
  for (let i = 0; i < kRepeats; ++i) fastest = Math.min(fastest, await measure());
  return fastest;
}

async function nativeMs(ticks, scratch) {
  const started = performance.now();
  await run(renderPath, ['--width', `${kWidth}`, '--height', `${kHeight}`, '--ticks', `${ticks}`,
    '--seed', kSeed, '--out', path.join(scratch, 'still.bmp')]);
  return performance.now() - started;
}

function pageUrl(parameters) {
  return `${pathToFileURL(pagePath).href}?${new URLSearchParams(parameters)}`;
}

// Milliseconds from the page's navigation to its ready promise.
async function pageMs(browser, ticks) {
  const page = await browser.newPage();
  try {
    await page.goto(pageUrl({ seed: kSeed, width: kWidth, height: kHeight, ticks }));
    return await page.evaluate(() => window.parqueta.ready.then(() => performance.now()));
  } finally {
    await page.close();
  }
}

async function liveMsPerTick(browser) {
  const page = await browser.newPage();
  try {
    await page.goto(pageUrl({ seed: kSeed, width: kWidth, height: kHeight }));
    await page.evaluate(() => window.parqueta.ready);
    const ticksDone = () => page.evaluate(() => window.parqueta.ticksDone);
    const before = { metrics: await page.metrics(), ticks: await ticksDone() };
    await new Promise((resolve) => setTimeout(resolve, kLiveSeconds * 1000));
    const after = { metrics: await page.metrics(), ticks: await ticksDone() };
    const ticks = after.ticks - before.ticks;
    return {
      ticks,
      taskMs: ((after.metrics.TaskDuration - before.metrics.TaskDuration) * 1000) / ticks,
      scriptMs: ((after.metrics.ScriptDuration - before.metrics.ScriptDuration) * 1000) / ticks,
    };
  } finally {
    await page.close();
  }
}

async function main() {
  const scratch = await mkdtemp(path.join(os.tmpdir(), 'parqueta-bench-web-'));
  const chromium = await launchChromium();
  try {
    const wasm = await readFile(wasmPath);
    console.log(`module: ${wasm.length} bytes, ${Math.ceil(wasm.length / 3) * 4} as base64; ` +
      `the page: ${(await stat(pagePath)).size} bytes`);

    const native = ((await best(() => nativeMs(kTicks, scratch))) - (await best(() => nativeMs(0, scratch)))) / kTicks;
    const browser = ((await best(() => pageMs(chromium.browser, kTicks))) -
      (await best(() => pageMs(chromium.browser, 0)))) / kTicks;
    console.log(`per tick, ${kWidth}x${kHeight}, seed ${kSeed}, ${kTicks} ticks, best of ${kRepeats}:`);
    console.log(`  native (parqueta-render)        ${(native * 1000).toFixed(0)} µs`);
    console.log(`  Chromium (the page's still)     ${(browser * 1000).toFixed(0)} µs (${(browser / native).toFixed(2)}x)`);

    const live = await liveMsPerTick(chromium.browser);
    console.log(`  Chromium, live, main thread     ${(live.taskMs * 1000).toFixed(0)} µs a tick, ` +
      `${(live.scriptMs * 1000).toFixed(0)} µs of it script (${live.ticks} ticks in ${kLiveSeconds} s)`);
  } finally {
    await chromium.close();
    await rm(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`measure: ${error.message}`);
  process.exit(1);
});
