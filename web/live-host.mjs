// Where the page's live picture runs: in a worker that also draws the canvas
// (LiveWorker), so that a tick costs the page's own thread nothing, or on the
// page itself (LiveOnPage) where the browser cannot hand a canvas to a worker
// or the worker stopped. Both have the same asynchronous interface.
import { StartStatus } from './engine.mjs';
import { LivePicture } from './live-picture.mjs';
import { Painter } from './painter.mjs';

// The worker's script, bundled into the page by its assembler.
const kWorkerScriptId = 'parqueta-worker';

// Whether this browser can hand a canvas to a worker.
export function workerPaintingAvailable() {
  return typeof Worker === 'function' && typeof OffscreenCanvas === 'function' &&
    typeof HTMLCanvasElement.prototype.transferControlToOffscreen === 'function' &&
    document.getElementById(kWorkerScriptId) !== null;
}

// A canvas element to take the place of this one, of the given size.
export function freshCanvas(old, width, height) {
  const fresh = document.createElement('canvas');
  fresh.id = old.id;
  fresh.className = old.className;
  fresh.style.cssText = old.style.cssText;
  fresh.hidden = old.hidden;
  fresh.width = width;
  fresh.height = height;
  return fresh;
}

export class LiveWorker {
  #canvas;
  #worker;
  #answers = new Map(); // request id -> resolve
  #nextId = 1;
  #ticksDone = 0;
  #onFailure;
  #loaded = null; // resolves create()'s wait for the module, until it is loaded

  // A worker running the module (its bytes) with ticks delay ms apart, or null
  // when it cannot run. onFailure(error) is called once if it stops later.
  static async create(canvas, module, delay, onFailure) {
    const live = new LiveWorker(canvas, onFailure);
    return (await live.#load(module, delay)) ? live : null;
  }

  constructor(canvas, onFailure) {
    this.#canvas = canvas;
    this.#onFailure = onFailure;
    // From the page's own text, as the page is one file that may have been
    // opened from disk. The URL is kept: a worker may read it after the
    // constructor returns.
    const script = document.getElementById(kWorkerScriptId).textContent;
    this.#worker = new Worker(URL.createObjectURL(new Blob([script], { type: 'text/javascript' })));
    this.#worker.onmessage = ({ data }) => this.#receive(data);
    this.#worker.onerror = (event) => {
      event.preventDefault();
      this.#fail(new Error(event.message || 'the picture\'s worker could not run'));
    };
  }

  // The canvas element on the page now: a canvas handed to a worker cannot be
  // resized from the page, so each new size has an element of its own.
  get canvas() {
    return this.#canvas;
  }

  get ticksDone() {
    return this.#ticksDone;
  }

  // A new picture (see Engine.start); resolves to its StartStatus, or null when
  // the worker stopped meanwhile.
  start(seed, width, height, startPicture) {
    const transfer = startPicture ? [startPicture.rgba.buffer] : [];
    return this.#startOn(width, height, { kind: 'start', seed, start: startPicture }, transfer);
  }

  // A new picture of this size that starts from the one painted so far.
  restartAt(seed, width, height) {
    return this.#startOn(width, height, { kind: 'restart', seed }, []);
  }

  setRunning(running) {
    this.#worker?.postMessage({ kind: 'run', running });
  }

  setDelay(delay) {
    this.#worker?.postMessage({ kind: 'delay', delay });
  }

  // A copy of the picture: RGBA, rows from the top.
  async pixels() {
    const { rgba, ticksDone } = await this.#ask({ kind: 'pixels' });
    if (ticksDone !== undefined) this.#ticksDone = ticksDone;
    return rgba ?? new Uint8ClampedArray(0);
  }

  // What the worker's canvas holds, RGBA, once it has drawn all asked so far.
  async canvasPixels() {
    const { rgba } = await this.#ask({ kind: 'read' });
    return rgba ?? new Uint8ClampedArray(0);
  }

  // The canvas as a PNG Blob, or null when the browser cannot make one.
  async png() {
    const { blob } = await this.#ask({ kind: 'png' });
    return blob ?? null;
  }

  // The new picture goes on a canvas of its own, which takes the old one's
  // place once it has started: a picture that cannot start leaves the one
  // before on the page.
  async #startOn(width, height, message, transfer) {
    const fresh = freshCanvas(this.#canvas, width, height);
    const canvas = fresh.transferControlToOffscreen();
    const { status } = await this.#ask({ ...message, width, height, canvas }, [canvas, ...transfer]);
    if (status === undefined) return null;
    if (status === StartStatus.ok) {
      this.#ticksDone = 0;
      this.#canvas.replaceWith(fresh);
      this.#canvas = fresh;
    }
    return status;
  }

  #load(module, delay) {
    return new Promise((resolve) => {
      this.#loaded = resolve;
      this.#worker.postMessage({ kind: 'load', module, delay }, [module.buffer]);
    });
  }

  #receive(data) {
    if (data.kind === 'ticked') {
      this.#ticksDone = data.ticksDone;
    } else if (data.kind === 'loaded') {
      this.#loaded?.(true);
      this.#loaded = null;
    } else if (data.kind === 'failed') {
      this.#fail(new Error(data.message));
    } else {
      const resolve = this.#answers.get(data.id);
      this.#answers.delete(data.id);
      resolve?.(data);
    }
  }

  #ask(message, transfer = []) {
    if (!this.#worker) return Promise.resolve({});
    const id = this.#nextId++;
    return new Promise((resolve) => {
      this.#answers.set(id, resolve);
      this.#worker.postMessage({ ...message, id }, transfer);
    });
  }

  // Stops the worker; one that had loaded tells the page, one that never did
  // makes create() give null.
  #fail(error) {
    if (!this.#worker) return;
    this.#worker.terminate();
    this.#worker = null;
    for (const resolve of this.#answers.values()) resolve({});
    this.#answers.clear();
    if (this.#loaded) {
      this.#loaded(false);
      this.#loaded = null;
    } else {
      this.#onFailure(error);
    }
  }
}

// The live picture on the page's own thread, drawn on the page's canvas.
export class LiveOnPage {
  #live;
  #painter;

  constructor(canvas, engine, delay) {
    this.#painter = new Painter(canvas);
    this.#live = new LivePicture(engine, { delay, onTicked: () => {} });
  }

  get canvas() {
    return this.#painter.canvas;
  }

  get ticksDone() {
    return this.#live.ticksDone;
  }

  async start(seed, width, height, startPicture) {
    return this.#live.start(seed, width, height, startPicture, this.#painter);
  }

  async restartAt(seed, width, height) {
    return this.#live.restartAt(seed, width, height, this.#painter);
  }

  setRunning(running) {
    this.#live.setRunning(running);
  }

  setDelay(delay) {
    this.#live.setDelay(delay);
  }

  async pixels() {
    return this.#live.pixels();
  }

  canvasPixels() {
    return this.#painter.canvasPixels();
  }

  png() {
    return this.#painter.png();
  }
}
