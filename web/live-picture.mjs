// A live picture: the engine ticking at the saver's pace, each tick's changed
// areas put on a canvas. It runs in the worker that draws the page's canvas
// (live-worker.mjs), or on the page itself where there is no such worker.
import { StartStatus } from './engine.mjs';

export class LivePicture {
  #engine;
  #painter = null;
  #delay;
  #running = false;
  #timer = null;
  #onTicked;
  #ticksDone = 0;

  // engine: a loaded Engine; delay: ms from the end of one tick to the next;
  // onTicked(ticksDone) is called after each tick is on the canvas.
  constructor(engine, { delay, onTicked }) {
    this.#engine = engine;
    this.#delay = delay;
    this.#onTicked = onTicked;
  }

  get ticksDone() {
    return this.#ticksDone;
  }

  // A new picture (see Engine.start), drawn whole by painter, which is resized
  // to it. Returns a StartStatus; on failure the picture before goes on, on its
  // own painter.
  start(seed, width, height, startPicture, painter = this.#painter) {
    const status = this.#engine.start(seed, width, height, startPicture);
    if (status !== StartStatus.ok) return status;
    this.#painter = painter;
    this.#ticksDone = 0;
    painter.resize(width, height);
    painter.upload(this.#engine);
    this.#schedule();
    return status;
  }

  // A new picture of another size that starts from the one painted so far.
  restartAt(seed, width, height, painter = this.#painter) {
    const painted = { width: this.#engine.width(), height: this.#engine.height(), rgba: this.#engine.rgba().slice() };
    return this.start(seed, width, height, painted, painter);
  }

  // Whether ticks run: not while paused or out of sight.
  setRunning(running) {
    this.#running = running;
    this.#schedule();
  }

  setDelay(delay) {
    this.#delay = delay;
    this.#schedule();
  }

  // A copy of the picture: RGBA, rows from the top.
  pixels() {
    return this.#engine.rgba().slice();
  }

  get painter() {
    return this.#painter;
  }

  #schedule() {
    clearTimeout(this.#timer);
    this.#timer = this.#running && this.#painter ? setTimeout(() => this.#step(), this.#delay) : null;
  }

  #step() {
    this.#timer = null;
    this.#engine.tick(1);
    this.#ticksDone += 1;
    this.#painter.upload(this.#engine);
    this.#onTicked(this.#ticksDone);
    this.#schedule();
  }
}
