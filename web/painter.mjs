// Puts the engine's picture on a canvas (the page's, or an OffscreenCanvas in
// the worker that draws the live picture), only the areas that changed.

// On the page's own thread, beyond this many areas one upload of their bounding
// box costs it less than one putImageData call each (the engine folds its list
// at 1024 anyway). A worker puts each on its own: a full-load tick changes some
// 300 small areas whose bounding box is the whole picture.
const kMaxSeparateUploadsOnPage = 256;

// The areas to put for the engine's changed ones: the same list, or their
// bounding box when they are more than maxSeparate.
function areasToPut(rects, maxSeparate = kMaxSeparateUploadsOnPage) {
  if (rects.length <= maxSeparate) return rects;
  return [rects.reduce((a, r) => ({
    left: Math.min(a.left, r.left), top: Math.min(a.top, r.top),
    right: Math.max(a.right, r.right), bottom: Math.max(a.bottom, r.bottom),
  }))];
}

export class Painter {
  #canvas;
  #context;
  #image = null;
  #maxSeparate;

  constructor(canvas, { maxSeparateUploads = kMaxSeparateUploadsOnPage } = {}) {
    this.#canvas = canvas;
    this.#maxSeparate = maxSeparateUploads;
  }

  get canvas() {
    return this.#canvas;
  }

  // A new picture of this size: the canvas is resized (which clears it) and the
  // next upload is the whole picture.
  resize(width, height) {
    this.#canvas.width = width;
    this.#canvas.height = height;
    this.#context = this.#canvas.getContext('2d', { alpha: false });
    this.#image = null;
  }

  // Collects the engine's changed areas and puts them on the canvas.
  upload(engine) {
    const rects = engine.collect();
    if (rects.length === 0) return;
    this.#refreshImage(engine);
    for (const r of areasToPut(rects, this.#maxSeparate)) this.#put(r);
  }

  // Converts rows [top, bottom) of the engine's picture and puts them on the
  // canvas, whatever changed: a still is shown so, a band at a time.
  showRows(engine, top, bottom) {
    engine.convertRows(top, bottom);
    this.#refreshImage(engine);
    this.#put({ left: 0, top, right: engine.width(), bottom });
  }

  // What the canvas holds, RGBA.
  async canvasPixels() {
    if (!this.#context) return new Uint8ClampedArray(0);
    return this.#context.getImageData(0, 0, this.#canvas.width, this.#canvas.height).data;
  }

  // The canvas as a PNG Blob, or null when the browser cannot make one.
  async png() {
    if (typeof this.#canvas.convertToBlob === 'function') {
      return this.#canvas.convertToBlob({ type: 'image/png' }).catch(() => null);
    }
    return new Promise((resolve) => this.#canvas.toBlob(resolve, 'image/png'));
  }

  // An ImageData straight over the module's memory; it is made afresh when the
  // memory has grown, which detaches the old buffer (its length drops to 0).
  #refreshImage(engine) {
    if (this.#image === null || this.#image.data.byteLength === 0) {
      this.#image = new ImageData(engine.rgba(), engine.width(), engine.height());
    }
  }

  #put(r) {
    this.#context.putImageData(this.#image, 0, 0, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
}
