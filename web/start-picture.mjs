// A start picture from an image file, as RGBA rows from the top, cut to the
// picture's size as the engine would cut it anyway (so a huge photo costs no
// more memory than the picture).
export async function readStartPicture(file, maxWidth, maxHeight) {
  let bitmap;
  try {
    // The file's own colour values, not converted to the display's colour space.
    bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  } catch {
    throw new Error(`start picture: ${JSON.stringify(file.name)} is not an image this browser can read`);
  }
  try {
    const width = Math.min(bitmap.width, maxWidth);
    const height = Math.min(bitmap.height, maxHeight);
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    return { width, height, rgba: context.getImageData(0, 0, width, height).data };
  } finally {
    bitmap.close();
  }
}
