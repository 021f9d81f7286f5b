// A start picture from an image file, as RGBA rows from the top, cut to the
// picture's size as the engine would cut it anyway (so a huge photo costs no
// more memory than the picture). Its colours are taken as the file stores them,
// whatever its alpha says, as parqueta-render takes a 32-bit BMP's.
import { imageSize, kImageSizeBytes } from './image-size.mjs';

// The largest image the page decodes: each side as the renderer's, and at most
// this many pixels in all (the browser decodes the whole image before it is
// cut, 4 bytes a pixel).
export const kMaxStartSide = 16384;
export const kMaxStartPixels = 8192 * 8192;

// The file's own values: not converted to the display's colour space, not
// multiplied by their alpha.
const kAsStored = { colorSpaceConversion: 'none', premultiplyAlpha: 'none' };

// The pixels are read back in bands of about this many, one a task, so that
// a large picture keeps the page answering.
const kBandPixels = 1 << 20;

function refuseSize(name, { width, height }) {
  if (width <= kMaxStartSide && height <= kMaxStartSide && width * height <= kMaxStartPixels) return;
  throw new Error(`start picture: ${name} is ${width}x${height}; the page takes pictures of up to ` +
    `${kMaxStartSide} pixels a side and ${kMaxStartPixels / (1024 * 1024)} million pixels in all`);
}

// The bitmap's top left width x height as it is stored, through WebGL, whose
// uploads can leave the alpha out of the colours. Null where WebGL 2 is missing.
async function storedPixels(bitmap, width, height) {
  const gl = new OffscreenCanvas(1, 1).getContext('webgl2');
  if (!gl) return null;
  const texture = gl.createTexture();
  const framebuffer = gl.createFramebuffer();
  try {
    const maxSide = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    if (width > maxSide) return null;
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
    gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    const rgba = new Uint8Array(width * height * 4);
    const bandRows = Math.max(1, Math.min(height, maxSide, Math.floor(kBandPixels / width)));
    for (let top = 0; top < height; top += bandRows) {
      const rows = Math.min(bandRows, height - top);
      const band = await createImageBitmap(bitmap, 0, top, width, rows, kAsStored);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, rows, 0, gl.RGBA, gl.UNSIGNED_BYTE, band);
      band.close();
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) !== gl.FRAMEBUFFER_COMPLETE) return null;
      // The texture's first row is the band's top: rows come back from the top.
      gl.readPixels(0, 0, width, rows, gl.RGBA, gl.UNSIGNED_BYTE, rgba.subarray(top * width * 4, (top + rows) * width * 4));
    }
    return gl.getError() === gl.NO_ERROR ? rgba : null;
  } finally {
    gl.deleteFramebuffer(framebuffer);
    gl.deleteTexture(texture);
    gl.getExtension('WEBGL_lose_context')?.loseContext();
  }
}

// Through a 2D canvas, where WebGL is missing: a canvas multiplies colours by
// their alpha, so there a transparent pixel's colour is lost.
function drawnPixels(bitmap, width, height) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  return context.getImageData(0, 0, width, height).data;
}

export async function readStartPicture(file, maxWidth, maxHeight) {
  const name = JSON.stringify(file.name);
  // The size from the file's header, so that a huge image is refused before
  // anything is decoded; formats whose header is not read here are checked once
  // decoded.
  const size = imageSize(await file.slice(0, kImageSizeBytes).arrayBuffer());
  if (size) refuseSize(name, size);
  let bitmap;
  try {
    // Decoded away from the page's thread, and cut to the picture's size.
    bitmap = size && size.width > 0 && size.height > 0
      ? await createImageBitmap(file, 0, 0, Math.min(size.width, maxWidth), Math.min(size.height, maxHeight), kAsStored)
      : await createImageBitmap(file, kAsStored);
  } catch {
    throw new Error(`start picture: ${name} is not an image this browser can read`);
  }
  try {
    if (!size) refuseSize(name, bitmap);
    const width = Math.min(bitmap.width, maxWidth);
    const height = Math.min(bitmap.height, maxHeight);
    const rgba = (await storedPixels(bitmap, width, height)) ?? drawnPixels(bitmap, width, height);
    return { width, height, rgba };
  } finally {
    bitmap.close();
  }
}
