// Puts the live picture on a canvas that a worker draws (canvas-worker.mjs):
// the page's thread only copies the changed areas out of the engine's memory
// and posts them, so the browser's work for each frame stays off it.
import { canvasWorkerMain } from './canvas-worker.mjs';

// Whether this browser can hand a canvas to a worker.
export function workerPaintingAvailable() {
  return typeof Worker === 'function' && typeof OffscreenCanvas === 'function' &&
    typeof HTMLCanvasElement.prototype.transferControlToOffscreen === 'function';
}

export class WorkerPainter {
  #canvas;
  #worker;
  #answers = new Map(); // request id -> resolve
  #nextId = 1;

  // canvas: the page's canvas element, replaced by one handed to the worker at
  // each resize. onFailure(error) is called once if the worker stops.
  constructor(canvas, onFailure) {
    this.#canvas = canvas;
    // From its own text, as the page is one file that may have been opened from
    // disk. The URL is kept: a worker may read it after the constructor returns.
    const source = URL.createObjectURL(new Blob([`(${canvasWorkerMain.toString()})();\n`],
      { type: 'text/javascript' }));
    this.#worker = new Worker(source);
    this.#worker.onmessage = ({ data }) => {
      const resolve = this.#answers.get(data.id);
      this.#answers.delete(data.id);
      resolve?.(data);
    };
    this.#worker.onerror = (event) => {
      event.preventDefault();
      if (!this.#worker) return;
      this.#stop();
      onFailure(new Error(event.message || 'the canvas worker could not run'));
    };
  }

  // The canvas element on the page now: a canvas handed to a worker cannot be
  // resized from the page, so each new size has an element of its own.
  get canvas() {
    return this.#canvas;
  }

  // A new picture of this size on a new canvas (black); the next upload is the
  // whole picture.
  resize(width, height) {
    const fresh = document.createElement('canvas');
    fresh.id = this.#canvas.id;
    fresh.className = this.#canvas.className;
    fresh.style.cssText = this.#canvas.style.cssText;
    fresh.hidden = this.#canvas.hidden;
    fresh.width = width;
    fresh.height = height;
    const offscreen = fresh.transferControlToOffscreen();
    this.#canvas.replaceWith(fresh);
    this.#canvas = fresh;
    this.#worker?.postMessage({ kind: 'canvas', canvas: offscreen }, [offscreen]);
  }

  // Collects the engine's changed areas and posts them, with their pixels, to
  // the worker, every area on its own: a full-load tick changes some 300 small
  // ones, whose bounding box is the whole picture. The module packs them into
  // one buffer, handed over with the message.
  upload(engine) {
    const block = engine.collectPacked();
    if (block === null || !this.#worker) return;
    this.#worker.postMessage({ kind: 'put', block }, [block.buffer]);
  }

  // What the worker's canvas holds, RGBA, once it has drawn all posted so far.
  async canvasPixels() {
    const { rgba } = await this.#ask('read');
    return rgba ?? new Uint8ClampedArray(0);
  }

  // The canvas as a PNG Blob, or null when the browser cannot make one.
  async png() {
    const { blob } = await this.#ask('png');
    return blob ?? null;
  }

  #ask(kind) {
    if (!this.#worker) return Promise.resolve({});
    const id = this.#nextId++;
    return new Promise((resolve) => {
      this.#answers.set(id, resolve);
      this.#worker.postMessage({ kind, id });
    });
  }

  #stop() {
    this.#worker.terminate();
    this.#worker = null;
    for (const resolve of this.#answers.values()) resolve({});
    this.#answers.clear();
  }
}
