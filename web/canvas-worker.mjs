// The live picture's canvas, drawn in a worker: the canvas is handed over with
// transferControlToOffscreen, so putting the changed areas on it and the
// browser's copy of the whole canvas for every frame that follows cost the
// page's main thread nothing.
//
// canvasWorkerMain is the worker's whole script: it is run from its own source
// text (Function.prototype.toString), so it uses nothing from outside itself.
// Messages it takes, in order:
//   { kind: 'canvas', canvas }   draw on this OffscreenCanvas from now on
//   { kind: 'put', block }       block: a Uint32Array: how many rectangles,
//                                each one's left, top, right and bottom, then
//                                their RGBA pixels one after another, rows
//                                from the top (Engine.collectPacked)
//   { kind: 'read', id }         answers { id, rgba } with what the canvas holds
//   { kind: 'png', id }          answers { id, blob } (or { id, error })
export function canvasWorkerMain() {
  let canvas = null;
  let context = null;

  function put(block) {
    const end = 1 + block[0] * 4;
    let at = end * 4; // in bytes, past the rectangles
    for (let i = 1; i < end; i += 4) {
      const width = block[i + 2] - block[i];
      const height = block[i + 3] - block[i + 1];
      const size = width * height * 4;
      if (size === 0) continue;
      const image = new ImageData(new Uint8ClampedArray(block.buffer, at, size), width, height);
      context.putImageData(image, block[i], block[i + 1]);
      at += size;
    }
  }

  self.onmessage = async ({ data }) => {
    if (data.kind === 'canvas') {
      canvas = data.canvas;
      context = canvas.getContext('2d', { alpha: false });
    } else if (data.kind === 'put') {
      put(data.block);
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
