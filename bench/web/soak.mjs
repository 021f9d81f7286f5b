// The live page's part of bench/soak.sh: the page at 1920x1080 in headless
// Chromium for a given time, sampled at a fixed interval into a CSV table.
//
//   node bench/web/soak.mjs --seconds N --interval S --out FILE
//
// Each row: seconds since the page was ready; the page's JS heap in use (main
// thread and any workers, after a forced garbage collection, so that only what
// is still reachable counts); the resident memory, open files and CPU time of
// Chromium's renderer processes together; the resident memory of its GPU
// process (which composites the canvas here, in software); the ticks done.
// Chromium's own process list (SystemInfo.getProcessInfo) names the processes;
// their figures come from /proc. The browser is the tests' (Debian's Chromium
// through puppeteer-core), the page is served as the tests serve it.
import { appendFile, readdir, readFile, writeFile } from 'node:fs/promises';
import { launchChromium } from '../../tests/web/harness/chromium.mjs';
import { openPage, waitReady } from '../../tests/web/harness/page.mjs';
import { webRoot } from '../../tests/web/harness/paths.mjs';
import { serveFolder } from '../../tests/web/harness/server.mjs';

const kColumns = ['t_s', 'rss_kb', 'fds', 'cpu_s', 'gpu_rss_kb', 'heap_kb', 'ticks'];
const kSeed = '20261216';

function options(argv) {
  const wanted = { seconds: null, interval: null, out: null };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i]?.replace(/^--/, '');
    if (!(name in wanted) || argv[i + 1] === undefined) throw new Error(`bad argument '${argv[i]}'`);
    wanted[name] = argv[i + 1];
  }
  const seconds = Number(wanted.seconds);
  const interval = Number(wanted.interval);
  if (!(seconds > 0) || !(interval > 0) || !wanted.out) {
    throw new Error('usage: soak.mjs --seconds N --interval S --out FILE');
  }
  return { seconds, interval, out: wanted.out };
}

const kClockTicks = 100; // USER_HZ on Linux

// { rssKb, fds, cpuS } of one process, or null when it is gone.
async function processFigures(pid) {
  try {
    const status = await readFile(`/proc/${pid}/status`, 'utf8');
    const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
    const fds = (await readdir(`/proc/${pid}/fd`)).length;
    const rssKb = Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0);
    // The command name may hold spaces: count fields after its parenthesis.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const cpuS = (Number(fields[11]) + Number(fields[12])) / kClockTicks;
    return { rssKb, fds, cpuS };
  } catch {
    return null;
  }
}

async function chromiumProcesses(browserSession) {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo;
}

// The JS heap in use in the page and its workers, in KB.
async function heapKb(page, pageSession) {
  let used = 0;
  await pageSession.send('HeapProfiler.collectGarbage');
  used += (await pageSession.send('Runtime.getHeapUsage')).usedSize;
  for (const worker of page.workers()) {
    try {
      const session = worker.client;
      await session.send('HeapProfiler.collectGarbage');
      used += (await session.send('Runtime.getHeapUsage')).usedSize;
    } catch {
      // A worker that ended between the list and the question holds nothing.
    }
  }
  return Math.round(used / 1024);
}

async function sample(page, pageSession, browserSession, started) {
  const processes = await chromiumProcesses(browserSession);
  const row = { t_s: Math.round((performance.now() - started) / 1000), rss_kb: 0, fds: 0, cpu_s: 0, gpu_rss_kb: 0 };
  for (const { type, id } of processes) {
    const figures = await processFigures(id);
    if (!figures) continue;
    const kind = type.toLowerCase();
    if (kind === 'renderer') {
      row.rss_kb += figures.rssKb;
      row.fds += figures.fds;
      row.cpu_s += figures.cpuS;
    } else if (kind === 'gpu') {
      row.gpu_rss_kb += figures.rssKb;
    }
  }
  row.cpu_s = row.cpu_s.toFixed(2);
  row.heap_kb = await heapKb(page, pageSession);
  row.ticks = await page.evaluate(() => window.parqueta.ticksDone);
  return row;
}

async function main() {
  const { seconds, interval, out } = options(process.argv.slice(2));
  const server = await serveFolder(webRoot);
  const chromium = await launchChromium();
  try {
    const url = `${server.origin}/index.html?seed=${kSeed}`;
    const { page, problems } = await openPage(chromium.browser, url, {
      allowedPrefix: `${server.origin}/`,
      viewport: { width: 1920, height: 1080 },
    });
    await waitReady(page);
    const pageSession = await page.createCDPSession();
    const browserSession = await chromium.browser.target().createCDPSession();
    await writeFile(out, `${kColumns.join(',')}\n`);
    const started = performance.now();
    for (let at = 0; at <= seconds; at += interval) {
      const wait = started + at * 1000 - performance.now();
      if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
      const row = await sample(page, pageSession, browserSession, started);
      await appendFile(out, `${kColumns.map((column) => row[column]).join(',')}\n`);
    }
    if (problems.length) throw new Error(`the page reported: ${problems.join('; ')}`);
    await page.close();
  } finally {
    await chromium.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(`soak (web): ${error.message}`);
  process.exit(1);
});
