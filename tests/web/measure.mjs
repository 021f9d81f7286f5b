import { launchChromium } from './harness/chromium.mjs';
import { serveFolder } from './harness/server.mjs';
import { openPage, waitReady, state, longestTaskMs } from './harness/page.mjs';
const server = await serveFolder('/work/wt-web/build/web');
const c = await launchChromium();
const sizes = process.argv.slice(2).map((s) => s.split('x').map(Number));
for (const [w, h] of sizes) {
  const t0 = Date.now();
  const { page, problems } = await openPage(c.browser, `${server.origin}/index.html?seed=5&width=${w}&height=${h}`, { allowedPrefix: server.origin, viewport: { width: 800, height: 600 } });
  try {
    await waitReady(page);
    const ready = Date.now() - t0;
    await new Promise(r => setTimeout(r, 1000));
    const a = (await state(page)).ticksDone; const ta = Date.now();
    await new Promise(r => setTimeout(r, 4000));
    const b = (await state(page)).ticksDone; const tb = Date.now();
    console.log(`${w}x${h}: ready ${ready} ms, ${((b - a) * 1000 / (tb - ta)).toFixed(1)} ticks/s, longest task ${Math.round(await longestTaskMs(page))} ms`, problems);
  } catch (e) { console.log(`${w}x${h}: ${e.message}`); }
  await page.close();
}
await c.close(); await server.close();
