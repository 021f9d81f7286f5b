// Puts the engine's picture on the canvas from the page's own thread, only the
// areas that changed. A still is shown so (see WorkerPainter for the live
// picture).

// Beyond this many areas one upload of their bounding box is cheaper than one
// putImageData call each (the engine folds its list at 1024 anyway).
const kMaxSeparateUploads = 256;

// The areas to put for the engine's changed ones: the same list, or their
// bounding box when they are many.
export function areasToPut(rects) {
  if (rects.length <= kMaxSeparateUploads) return rects;
  return [rects.reduce((a, r) => ({
    left: Math.min(a.left, r.left), top: Math.min(a.top, r.top),
    right: Math.max(a.right, r.right), bottom: Math.max(a.bottom, r.bottom),
  }))];
}

export class Painter {
  #canvas;
  #context;
  #image = null;

  constructor(canvas) {
    this.#canvas = canvas;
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
    for (const r of areasToPut(rects)) this.#put(r);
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
  png() {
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
