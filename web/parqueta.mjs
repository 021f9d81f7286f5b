// The page: reads its URL parameters, runs the engine's module and paints the
// picture on the canvas, with the saver's keys and a start picture from a file.
// window.parqueta is its interface for other pages and tests.
import { loadModule, StartStatus } from './engine.mjs';
import { Painter } from './painter.mjs';
import { pictureSizeFor, readParameters, seedFromClock } from './parameters.mjs';
import { snapshotName } from './snapshot-name.mjs';
import { readStartPicture } from './start-picture.mjs';
import { WorkerPainter, workerPaintingAvailable } from './worker-painter.mjs';

// The saver's pace: one tick every 40 ms after the previous one ends.
const kTickMs = 40;
// With prefers-reduced-motion the picture still grows, but one tick every 4 s
// barely moves.
const kReducedTickMs = 4000;
// A still of many ticks is painted in slices of about this long, one a task, so
// the page never stops answering.
const kSliceMs = 8;
// A finished still is put on the canvas in bands of about this many pixels.
const kShowBandPixels = 1 << 19;
// The overlay (seed, start picture button) fades after this long without input.
const kOverlayIdleMs = 4000;

const errorLine = document.getElementById('error');
const overlay = document.getElementById('overlay');
const startInput = document.getElementById('start-picture');
// Made once the page knows whether it paints a still (see choosePainter).
let painter = null;
const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');

const state = {
  engine: null,
  seed: null, // BigInt
  width: 0,
  height: 0,
  sizeFromWindow: false,
  stillTicks: null, // the ticks parameter: paint that many, then stop
  ticksDone: 0,
  rowsShown: 0, // of a still painted, how many rows are on the canvas
  paused: false,
  startPictures: 0,
  startPictureRestart: false, // the current picture began from a start picture
  shown: false, // the current picture has been shown once
  timer: null,
};

let resolveReady;
let rejectReady;
const ready = new Promise((resolve, reject) => {
  resolveReady = resolve;
  rejectReady = reject;
});
// A page that cannot start says so on the page; the rejection is for scripts
// that wait for it and must not count as an unhandled error.
ready.catch(() => {});

window.parqueta = {
  ready,
  get seed() {
    return state.seed === null ? '' : state.seed.toString();
  },
  get width() {
    return state.width;
  },
  get height() {
    return state.height;
  },
  get ticksDone() {
    return state.ticksDone;
  },
  get paused() {
    return state.paused;
  },
  get startPictures() {
    return state.startPictures;
  },
  // A copy of the picture: RGBA, rows from the top, alpha 255.
  pixels() {
    return state.engine ? state.engine.rgba().slice() : new Uint8ClampedArray(0);
  },
  // A promise of what the canvas holds, read back from the canvas itself (in the
  // worker that draws a live picture), as pixels() gives it.
  canvasPixels() {
    return painter ? painter.canvasPixels() : Promise.resolve(new Uint8ClampedArray(0));
  },
};

function showError(message) {
  errorLine.textContent = message;
  errorLine.hidden = false;
}

// Nothing runs: the error line alone says why.
function fail(message) {
  showError(message);
  overlay.hidden = true;
  rejectReady(new Error(message));
}

let errorTimer = null;
// A problem that leaves the running picture as it is.
function showPassingError(message) {
  showError(message);
  clearTimeout(errorTimer);
  errorTimer = setTimeout(() => { errorLine.hidden = true; }, 8000);
}

function windowSize() {
  return {
    width: window.innerWidth * window.devicePixelRatio,
    height: window.innerHeight * window.devicePixelRatio,
  };
}

// The canvas is the picture's size in device pixels; CSS shows it at that size
// (or fills the window with it), shrunk to fit where it is larger.
function layoutCanvas() {
  const ratio = window.devicePixelRatio;
  const canvas = painter.canvas;
  canvas.classList.toggle('fills-window', state.sizeFromWindow);
  canvas.style.width = state.sizeFromWindow ? '' : `${state.width / ratio}px`;
  canvas.style.height = state.sizeFromWindow ? '' : `${state.height / ratio}px`;
}

function showSeed() {
  document.getElementById('seed').textContent = state.seed.toString();
  const link = new URL(window.location.href);
  link.searchParams.set('seed', state.seed.toString());
  document.getElementById('share').href = link.href;
}

function stopTimer() {
  clearTimeout(state.timer);
  state.timer = null;
}

function schedule(delay) {
  stopTimer();
  state.timer = setTimeout(step, delay);
}

function liveDelay() {
  return reducedMotion.matches ? kReducedTickMs : kTickMs;
}

function stillPending() {
  return state.stillTicks !== null && state.ticksDone < state.stillTicks;
}

// A still being painted or shown: it goes on while the page is hidden (it is a
// fixed amount of work).
function stillUnfinished() {
  return state.stillTicks !== null && !state.shown;
}

// Whether ticks should run now; a live picture rests while the page is hidden.
function mayTick() {
  if (state.paused || !state.engine) return false;
  if (stillUnfinished()) return true;
  return state.stillTicks === null && document.visibilityState === 'visible';
}

function resume() {
  if (!mayTick()) return;
  schedule(stillUnfinished() ? 0 : liveDelay());
}

// The picture as it stands is on the canvas: the first showing of a picture
// settles ready or counts a start picture.
function pictureShown() {
  if (state.shown) return;
  state.shown = true;
  if (state.startPictureRestart) state.startPictures += 1;
  resolveReady();
}

// Paints ticks for about kSliceMs, in batches that grow while they are quick.
function paintSlice() {
  const sliceEnd = performance.now() + kSliceMs;
  let batch = 1;
  while (stillPending()) {
    const count = Math.min(batch, state.stillTicks - state.ticksDone);
    const started = performance.now();
    state.engine.tick(count);
    state.ticksDone += count;
    const now = performance.now();
    if (now >= sliceEnd) break;
    if (now - started < kSliceMs / 4) batch *= 2;
  }
}

// A still is painted without being shown, then put on the canvas once, a band
// of rows a task, so that even the largest keeps the page answering.
function stillStep() {
  if (stillPending()) {
    paintSlice();
    return;
  }
  const top = state.rowsShown;
  const bottom = Math.min(state.height, top + Math.max(1, Math.floor(kShowBandPixels / state.width)));
  painter.showRows(state.engine, top, bottom);
  state.rowsShown = bottom;
  if (bottom < state.height) return;
  state.engine.forgetChanges();
  painter.canvas.hidden = false;
  pictureShown();
}

function step() {
  state.timer = null;
  if (!mayTick()) return;
  if (stillUnfinished()) {
    stillStep();
  } else {
    state.engine.tick(1);
    state.ticksDone += 1;
    painter.upload(state.engine);
  }
  resume();
}

// Starts a picture: black, or over a start picture (one the user gave counts in
// startPictures once shown); then either paints the still asked for or ticks on.
// A picture that cannot start leaves the one before running at its size.
// Returns what went wrong, or null.
function begin(width, height, start, { fromStartPicture = false } = {}) {
  const status = state.engine.start(state.seed, width, height, start);
  if (status !== StartStatus.ok) {
    return status === StartStatus.badStart ? 'start picture: cannot be used'
      : `the picture (${width}x${height}) does not fit in this browser's memory`;
  }
  stopTimer();
  state.width = width;
  state.height = height;
  state.ticksDone = 0;
  state.rowsShown = 0;
  state.shown = false;
  state.startPictureRestart = fromStartPicture;
  painter.resize(state.width, state.height);
  layoutCanvas();
  if (state.stillTicks === null) {
    painter.upload(state.engine);
    pictureShown();
  } else {
    // Out of the page until it is done: the browser then composites no
    // half-shown picture, which at the largest sizes costs more than the bands.
    painter.canvas.hidden = true;
  }
  resume();
  return null;
}

async function applyStartPicture(file) {
  if (!state.engine || !file) return;
  try {
    const start = await readStartPicture(file, state.width, state.height);
    const problem = begin(state.width, state.height, start, { fromStartPicture: true });
    if (problem) showPassingError(problem);
  } catch (error) {
    showPassingError(error.message);
  }
}

// A window-sized live picture follows the window as the saver's window does:
// the picture painted so far stays at the top left, and the pattern starts
// afresh at the new size.
let resizeTimer = null;
function windowResized() {
  if (!state.sizeFromWindow || !state.engine || state.stillTicks !== null) return;
  clearTimeout(resizeTimer);
  resizeTimer = setTimeout(() => {
    const { width, height } = pictureSizeFor(windowSize());
    if (width === state.width && height === state.height) return;
    const painted = { width: state.width, height: state.height, rgba: state.engine.rgba().slice() };
    const problem = begin(width, height, painted);
    if (problem) showPassingError(problem);
  }, 250);
}

// A change of the device pixel ratio alone (the window moved to a screen of
// another scale, the browser zoomed) may fire no resize: a media query on the
// current ratio tells, and is made anew for each ratio. The canvas is laid out
// again at one canvas pixel a device pixel, and a window-sized picture follows
// the new device size.
function watchPixelRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    watchPixelRatio();
    layoutCanvas();
    windowResized();
  }, { once: true });
}

function savePicture() {
  if (!state.engine) return;
  const name = snapshotName(new Date());
  // The canvas holds exactly pixels(): every change is uploaded as it is made.
  painter.png().then((blob) => {
    if (!blob) {
      showPassingError(`saving ${name}: the browser could not make a PNG of the picture`);
      return;
    }
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    // Long enough for the download to have read it.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  });
}

function toggleFullScreen() {
  const request = document.fullscreenElement
    ? document.exitFullscreen()
    : document.documentElement.requestFullscreen();
  // Refused where the page may not go full screen (in a wallpaper host, say).
  request?.catch(() => {});
}

function togglePause() {
  state.paused = !state.paused;
  if (state.paused) stopTimer();
  else resume();
}

let overlayTimer = null;
function wakeOverlay() {
  overlay.classList.remove('idle');
  clearTimeout(overlayTimer);
  overlayTimer = setTimeout(() => overlay.classList.add('idle'), kOverlayIdleMs);
}

// Whether a key belongs to the focused control rather than to the page: every
// key where the control takes text, Space and Enter where they press it (the
// start picture button, the seed's link).
function keyForControl(event) {
  const target = event.target;
  if (!(target instanceof Element) || target === document.body || target === painter.canvas) return false;
  const takesText = 'textarea, select, [contenteditable]:not([contenteditable="false"]), ' +
    'input:not([type=file], [type=button], [type=submit], [type=reset], [type=checkbox], [type=radio])';
  if (target.matches(takesText)) return true;
  return (event.key === ' ' || event.key === 'Enter') && target.matches('input, button, a[href], summary, label');
}

function onKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey || event.repeat || keyForControl(event)) return;
  const actions = { ' ': savePicture, f: toggleFullScreen, p: togglePause };
  const action = actions[event.key.toLowerCase()];
  if (!action) return;
  event.preventDefault();
  action();
}

function listen() {
  window.addEventListener('keydown', onKey);
  window.addEventListener('resize', windowResized);
  watchPixelRatio();
  window.addEventListener('pointermove', wakeOverlay);
  window.addEventListener('keydown', wakeOverlay);
  document.addEventListener('visibilitychange', () => (mayTick() ? resume() : stopTimer()));
  reducedMotion.addEventListener('change', () => (mayTick() ? resume() : stopTimer()));
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    applyStartPicture(event.dataTransfer?.files[0]);
  });
  startInput.addEventListener('change', () => {
    applyStartPicture(startInput.files[0]);
    startInput.value = ''; // the same file picked again is a change too
  });
}

// A live picture is drawn by a worker, as the browser's copy of a large canvas
// for every frame would otherwise cost the page's thread more than the ticks;
// a still, shown once, is drawn here. Without workers that draw, or when the
// worker stops, the page draws the live picture itself.
function choosePainter() {
  const canvas = document.getElementById('picture');
  if (state.stillTicks !== null || !workerPaintingAvailable()) return new Painter(canvas);
  try {
    return new WorkerPainter(canvas, paintHere);
  } catch {
    return new Painter(canvas);
  }
}

// Takes the live picture back from a worker that stopped: a fresh canvas, the
// whole picture on it.
function paintHere() {
  const fresh = document.createElement('canvas');
  fresh.id = painter.canvas.id;
  painter.canvas.replaceWith(fresh);
  painter = new Painter(fresh);
  if (!state.engine || state.width === 0) return;
  painter.resize(state.width, state.height);
  layoutCanvas();
  painter.showRows(state.engine, 0, state.height);
}

async function main() {
  const parameters = readParameters(window.location.search, windowSize());
  if (parameters.error) {
    fail(parameters.error);
    return;
  }
  state.seed = parameters.seed ?? seedFromClock(performance.timeOrigin + performance.now());
  state.sizeFromWindow = parameters.sizeFromWindow;
  state.stillTicks = parameters.ticks;
  painter = choosePainter();
  showSeed();
  wakeOverlay();

  try {
    const base64 = document.getElementById('parqueta-module').textContent.trim();
    state.engine = await loadModule(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
  } catch (error) {
    fail(`the engine could not be loaded: ${error.message}`);
    return;
  }
  listen();
  const problem = begin(parameters.width, parameters.height, undefined);
  if (problem) fail(problem);
}

main();
