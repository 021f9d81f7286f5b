// Downloads of the whole browser go into a scratch folder, each under its own
// id, with the name the page suggested kept beside it.
import path from 'node:path';

export async function catchDownloads(browser, folder) {
  const session = await browser.target().createCDPSession();
  const names = new Map();
  const finished = [];
  let wake = null;
  session.on('Browser.downloadWillBegin', ({ guid, suggestedFilename }) => names.set(guid, suggestedFilename));
  session.on('Browser.downloadProgress', ({ guid, state }) => {
    if (state === 'inProgress') return;
    finished.push({ name: names.get(guid), file: path.join(folder, guid), state });
    wake?.();
  });
  await session.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
  return {
    // Resolves to { name, file, state } of the next download to end.
    async next(timeoutMs) {
      const deadline = Date.now() + timeoutMs;
      while (finished.length === 0) {
        const left = deadline - Date.now();
        if (left <= 0) throw new Error(`no download ended within ${timeoutMs} ms`);
        await new Promise((resolve) => {
          wake = resolve;
          setTimeout(resolve, left);
        });
        wake = null;
      }
      return finished.shift();
    },
    detach: () => session.detach(),
  };
}
