// The live picture's canvas, drawn in a worker: the canvas is handed over with
// transferControlToOffscreen, so putting the changed areas on it and the
// browser's copy of the whole canvas for every frame that follows cost the
// page's main thread nothing.
//
// canvasWorkerMain is the worker's whole script: it is run from its own source
// text (Function.prototype.toString), so it uses nothing from outside itself.
// Messages it takes, in order:
//   { kind: 'canvas', canvas }   draw on this OffscreenCanvas from now on
//   { kind: 'put', count, message } message: a Uint32Array of count rectangles
//                                (left, top, right, bottom), then their RGBA
//                                pixels one after another, rows from the top
//   { kind: 'read', id }         answers { id, rgba } with what the canvas holds
//   { kind: 'png', id }          answers { id, blob } (or { id, error })
export function canvasWorkerMain() {
  let canvas = null;
  let context = null;

  function put(count, message) {
    let at = count * 4 * 4; // in bytes, past the rectangles
    for (let i = 0; i < count * 4; i += 4) {
      const width = message[i + 2] - message[i];
      const height = message[i + 3] - message[i + 1];
      const size = width * height * 4;
      if (size === 0) continue;
      const image = new ImageData(new Uint8ClampedArray(message.buffer, at, size), width, height);
      context.putImageData(image, message[i], message[i + 1]);
      at += size;
    }
  }

  self.onmessage = async ({ data }) => {
    if (data.kind === 'canvas') {
      canvas = data.canvas;
      context = canvas.getContext('2d', { alpha: false });
    } else if (data.kind === 'put') {
      put(data.count, data.message);
    } else if (data.kind === 'read') {
      const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
      self.postMessage({ id: data.id, rgba }, [rgba.buffer]);
    } else if (data.kind === 'png') {
      try {
        self.postMessage({ id: data.id, blob: await canvas.convertToBlob({ type: 'image/png' }) });
      } catch (error) {
        self.postMessage({ id: data.id, error: `${error.message ?? error}` });
      }
    }
  };
}
