// The reference picture: what parqueta-render paints for the same seed, size,
// ticks and start picture.
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { decodeBmp } from './bmp.mjs';
import { renderPath } from './paths.mjs';

const run = promisify(execFile);
let outputs = 0;

// Returns { width, height, rgba } decoded from the renderer's BMP output,
// written into scratchFolder.
export async function render({ seed, width, height, ticks, start }, scratchFolder) {
  const out = path.join(scratchFolder, `render-${++outputs}.bmp`);
  const args = ['--width', `${width}`, '--height', `${height}`, '--ticks', `${ticks}`, '--seed', `${seed}`];
  if (start) args.push('--start', start);
  args.push('--out', out);
  await run(renderPath, args);
  return decodeBmp(await readFile(out), out);
}
