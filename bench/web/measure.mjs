// The engine's cost per tick in the browser beside the native one, and the
// size of what the page carries. Run through bench/web/measure.sh.
//
// Both sides paint the same still (one seed, 1920x1080): the renderer's time
// and the page's time to its ready promise, each for 0 and for N ticks, so that
// start-up and file writing cancel out. The live page's main-thread time per
// tick (tick, collecting the changes and putting them on the canvas) comes from
// Chromium's own task accounting over a few seconds, with the processor time of
// all of Chromium's processes over the same seconds beside it (work moved off
// the main thread still shows there).
//
// --beside OTHER/index.html measures another build of the page (an older one,
// say) live as well, in turns with this one, so both see the same machine.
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
const kLiveRounds = 2;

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

function pageUrl(parameters, page = pagePath) {
  return `${pathToFileURL(page).href}?${new URLSearchParams(parameters)}`;
}

// Processor seconds used so far by all of the browser's processes, or null
// where the browser does not tell.
async function browserCpuSeconds(browser) {
  const session = await browser.target().createCDPSession();
  try {
    const { processInfo } = await session.send('SystemInfo.getProcessInfo');
    return processInfo.reduce((sum, process) => sum + process.cpuTime, 0);
  } catch {
    return null;
  } finally {
    await session.detach();
  }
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

// Chromium's own accounting of the page's main thread over a few seconds of the
// live picture, in two clocks: wall time (a task's time includes any time the
// thread lost the processor to others, so it grows with the machine's load)
// and the thread's own processor time.
async function liveMsPerTick(browser, file) {
  const page = await browser.newPage();
  try {
    const clocks = {};
    for (const timeDomain of ['timeTicks', 'threadTicks']) {
      clocks[timeDomain] = await page.createCDPSession();
      await clocks[timeDomain].send('Performance.enable', { timeDomain });
    }
    await page.goto(pageUrl({ seed: kSeed, width: kWidth, height: kHeight }, file));
    await page.evaluate(() => window.parqueta.ready);
    const metrics = async (session) => Object.fromEntries(
      (await session.send('Performance.getMetrics')).metrics.map(({ name, value }) => [name, value]));
    const sample = async () => ({
      wall: await metrics(clocks.timeTicks),
      cpu: await metrics(clocks.threadTicks),
      ticks: await page.evaluate(() => window.parqueta.ticksDone),
      allCpu: await browserCpuSeconds(browser),
    });
    const before = await sample();
    await new Promise((resolve) => setTimeout(resolve, kLiveSeconds * 1000));
    const after = await sample();
    const ticks = after.ticks - before.ticks;
    const perTick = (clock, name) => ((after[clock][name] - before[clock][name]) * 1000) / ticks;
    return {
      ticks,
      wallTaskMs: perTick('wall', 'TaskDuration'),
      wallScriptMs: perTick('wall', 'ScriptDuration'),
      cpuMs: perTick('cpu', 'ThreadTime'),
      cpuScriptMs: perTick('cpu', 'ScriptDuration'),
      allCpuMs: before.allCpu === null || after.allCpu === null ? null : ((after.allCpu - before.allCpu) * 1000) / ticks,
    };
  } finally {
    await page.close();
  }
}

function besideArgument() {
  const args = process.argv.slice(2);
  if (args.length === 0) return null;
  if (args.length !== 2 || args[0] !== '--beside') {
    throw new Error('usage: measure.mjs [--beside OTHER_BUILD/index.html]');
  }
  return path.resolve(args[1]);
}

const besidePath = besideArgument();

async function main() {
  if (besidePath) await stat(besidePath).catch(() => { throw new Error(`--beside: no page at ${besidePath}`); });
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

    const pages = [['this page', pagePath]];
    if (besidePath) pages.push([besidePath, besidePath]);
    console.log(`live, ${kWidth}x${kHeight}, seed ${kSeed}, ${kLiveSeconds} s a round, ${kLiveRounds} rounds in turns;`);
    console.log('main thread a tick: wall time in tasks (of it script), the thread\'s processor time (of it script);');
    console.log('all of Chromium\'s processes\' processor time a tick:');
    const us = (ms) => `${(ms * 1000).toFixed(0)} µs`;
    for (let round = 0; round < kLiveRounds; ++round) {
      for (const [label, file] of pages) {
        const live = await liveMsPerTick(chromium.browser, file);
        const all = live.allCpuMs === null ? 'unknown' : us(live.allCpuMs);
        console.log(`  wall ${us(live.wallTaskMs)} (${us(live.wallScriptMs)}), ` +
          `processor ${us(live.cpuMs)} (${us(live.cpuScriptMs)}); all ${all}; ${live.ticks} ticks: ${label}`);
      }
    }
  } finally {
    await chromium.close();
    await rm(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`measure: ${error.message}`);
  process.exit(1);
});
