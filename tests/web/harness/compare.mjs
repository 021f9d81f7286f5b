// Picture comparison with a message that says where and how two pictures differ.
import assert from 'node:assert/strict';

export function assertSamePicture(actual, expected, what) {
  assert.equal(`${actual.width}x${actual.height}`, `${expected.width}x${expected.height}`, `${what}: size`);
  assert.equal(actual.rgba.length, expected.width * expected.height * 4, `${what}: byte count`);
  let differing = 0;
  let first = -1;
  for (let p = 0; p < actual.rgba.length; p += 4) {
    if (actual.rgba[p] !== expected.rgba[p] || actual.rgba[p + 1] !== expected.rgba[p + 1] ||
        actual.rgba[p + 2] !== expected.rgba[p + 2] || actual.rgba[p + 3] !== expected.rgba[p + 3]) {
      if (differing++ === 0) first = p;
    }
  }
  if (differing === 0) return;
  const x = (first / 4) % expected.width;
  const y = Math.floor(first / 4 / expected.width);
  const at = (rgba) => Array.from(rgba.subarray(first, first + 4)).join(',');
  assert.fail(`${what}: ${differing} of ${expected.width * expected.height} pixels differ; ` +
    `the first at (${x}, ${y}) is ${at(actual.rgba)}, expected ${at(expected.rgba)} (RGBA)`);
}
