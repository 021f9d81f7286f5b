// The worker that runs a live picture: the engine's module, its ticks and the
// canvas they are drawn on (handed over with transferControlToOffscreen), so
// that the page's own thread does nothing for a tick. The page talks to it
// through LiveWorker (live-host.mjs); the page's assembler bundles this file
// and what it imports into the worker's script.
//
// Messages it takes, in order:
//   { kind: 'load', module, delay }    instantiate the module's bytes; ticks
//                                      come delay ms apart once running
//   { kind: 'start', id, seed, width, height, start, canvas }
//                                      a new picture (start: an optional start
//                                      picture) on this OffscreenCanvas;
//                                      answers { id, status }
//   { kind: 'restart', id, seed, width, height, canvas }
//                                      a new picture of this size from the one
//                                      painted so far; answers { id, status }
//   { kind: 'run', running }           whether ticks run
//   { kind: 'delay', delay }
//   { kind: 'pixels', id }             answers { id, rgba, ticksDone }: the picture
//   { kind: 'read', id }               answers { id, rgba }: what the canvas holds
//   { kind: 'png', id }                answers { id, blob }, blob null on failure
// It posts { kind: 'loaded' } or { kind: 'failed', message } once the module is
// loaded or cannot be, and { kind: 'ticked', ticksDone } after each tick.
import { loadModule } from './engine.mjs';
import { LivePicture } from './live-picture.mjs';
import { Painter } from './painter.mjs';

let live = null;
// Messages that come while the module loads wait for it.
let loaded = null;

function painterFor(canvas) {
  return new Painter(canvas, { maxSeparateUploads: Infinity });
}

async function load({ module, delay }) {
  try {
    const engine = await loadModule(module);
    live = new LivePicture(engine, {
      delay,
      onTicked: (ticksDone) => self.postMessage({ kind: 'ticked', ticksDone }),
    });
    self.postMessage({ kind: 'loaded' });
  } catch (error) {
    self.postMessage({ kind: 'failed', message: `${error.message ?? error}` });
  }
}

async function canvasPixels() {
  const painter = live.painter;
  return painter ? painter.canvasPixels() : new Uint8ClampedArray(0);
}

const handlers = {
  start: ({ id, seed, width, height, start, canvas }) => {
    self.postMessage({ id, status: live.start(seed, width, height, start, painterFor(canvas)) });
  },
  restart: ({ id, seed, width, height, canvas }) => {
    self.postMessage({ id, status: live.restartAt(seed, width, height, painterFor(canvas)) });
  },
  run: ({ running }) => live.setRunning(running),
  delay: ({ delay }) => live.setDelay(delay),
  pixels: ({ id }) => {
    const rgba = live.pixels();
    self.postMessage({ id, rgba, ticksDone: live.ticksDone }, [rgba.buffer]);
  },
  read: async ({ id }) => {
    const rgba = await canvasPixels();
    self.postMessage({ id, rgba }, [rgba.buffer]);
  },
  png: async ({ id }) => {
    const blob = live.painter ? await live.painter.png() : null;
    self.postMessage({ id, blob });
  },
};

self.onmessage = async ({ data }) => {
  if (data.kind === 'load') {
    loaded = load(data);
    return;
  }
  await loaded;
  if (live) await handlers[data.kind]?.(data);
};
