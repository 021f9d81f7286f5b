// The page's URL parameters and the saved picture's name, without a browser:
// exact 64-bit seeds, strict numbers, sizes from the window.
//
//   node --test tests/web/page-parameters.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readParameters, seedFromClock } from '../../web/parameters.mjs';
import { snapshotName } from '../../web/snapshot-name.mjs';

const kWindow = { width: 1280, height: 720 };

test('good values are read exactly', () => {
  const table = [
    ['seed=0&width=1&height=1&ticks=0', { seed: 0n, width: 1, height: 1, ticks: 0, sizeFromWindow: false }],
    ['seed=18446744073709551615&width=16384&height=16384&ticks=10000000',
      { seed: 18446744073709551615n, width: 16384, height: 16384, ticks: 10000000, sizeFromWindow: false }],
    // 2^53 + 1, which a Number would turn into 2^53.
    ['seed=9007199254740993', { seed: 9007199254740993n, width: 1280, height: 720, ticks: null, sizeFromWindow: true }],
    ['seed=007&ticks=00', { seed: 7n, width: 1280, height: 720, ticks: 0, sizeFromWindow: true }],
    ['', { seed: null, width: 1280, height: 720, ticks: null, sizeFromWindow: true }],
    // One side given: the other from the window, and the picture no longer follows it.
    ['width=300', { seed: null, width: 300, height: 720, ticks: null, sizeFromWindow: false }],
    // Parameters the page does not know are left to whoever added them.
    ['seed=5&lively=1', { seed: 5n, width: 1280, height: 720, ticks: null, sizeFromWindow: true }],
  ];
  for (const [search, expected] of table) assert.deepEqual(readParameters(search, kWindow), expected, search);
});

test('a bad value is refused with a one-line message naming its parameter', () => {
  const table = [
    ['seed=', 'seed'], ['seed=abc', 'seed'], ['seed=%201', 'seed'], ['seed=1%20', 'seed'],
    ['seed=%2B1', 'seed'], ['seed=-1', 'seed'], ['seed=0x10', 'seed'], ['seed=1e3', 'seed'],
    ['seed=1.0', 'seed'], ['seed=18446744073709551616', 'seed'], ['seed=1%0A2', 'seed'],
    ['width=0', 'width'], ['width=16385', 'width'], ['width=12px', 'width'],
    ['height=-1', 'height'], ['height=', 'height'],
    ['ticks=10000001', 'ticks'], ['ticks=1.5', 'ticks'],
    ['seed=1&width=8&height=8&ticks=x', 'ticks'],
  ];
  for (const [search, culprit] of table) {
    const { error } = readParameters(search, kWindow);
    assert.match(error ?? '', new RegExp(`^${culprit}: `), search);
    assert.doesNotMatch(error, /[\n\r]/, `${search}: one line`);
  }
});

test('a live picture is held to 4096x4096 pixels, a still to the renderer\'s sides', () => {
  const table = [
    ['width=4096&height=4096', true],
    ['width=16384&height=1024', true],
    ['width=4097&height=4096', false],
    ['width=8192&height=8192', false],
    ['width=16384&height=16384', false],
    ['width=16384&height=16384&ticks=1', true],
    ['width=8192&height=8192&ticks=0', true],
  ];
  for (const [search, accepted] of table) {
    const { error } = readParameters(search, kWindow);
    if (accepted) {
      assert.equal(error, undefined, search);
    } else {
      assert.match(error ?? '', /^width and height: \d+x\d+ is more than the 16777216 pixels \(4096x4096\) of a live picture; a still \(ticks=N\) may be up to 16384x16384$/, search);
    }
  }
});

test('a long value is quoted cut short, whether it is no number or out of range', () => {
  const table = [
    ['seed', `1${'0'.repeat(1000000)}`, 'is outside'],
    ['width', '9'.repeat(5000), 'is outside'],
    ['ticks', `${'1'.repeat(5000)}x`, 'is not a whole number'],
  ];
  for (const [name, value, complaint] of table) {
    const { error } = readParameters(`${name}=${value}`, kWindow);
    assert.match(error ?? '', new RegExp(`^${name}: "${value.slice(0, 40)}\\.\\.\\." ${complaint} `), name);
    assert.ok(error.length < 120, `${name}: a message of ${error.length} characters`);
  }
  // A short one is quoted whole.
  assert.equal(readParameters('width=16385', kWindow).error, 'width: "16385" is outside 1 to 16384');
});

test('the window gives the size in whole pixels within the renderer\'s limits', () => {
  const table = [
    [{ width: 1000.4, height: 562.5 }, [1000, 563]],
    [{ width: 0, height: 0.2 }, [1, 1]],
    [{ width: 16384, height: 1 }, [16384, 1]],
    [{ width: 4096, height: 4096 }, [4096, 4096]],
    // Beyond a live picture's pixels: its shape, within them.
    [{ width: 20000, height: 16384 }, [4096, 4096]],
    [{ width: 7680, height: 4320 }, [5461, 3072]],
  ];
  for (const [window, [width, height]] of table) {
    assert.deepEqual(readParameters('', window), { seed: null, ticks: null, width, height, sizeFromWindow: true });
  }
});

test('seeds from the clock use all 64 bits and differ from one microsecond to the next', () => {
  const now = Date.UTC(2026, 11, 16, 10, 0, 0);
  const seeds = Array.from({ length: 64 }, (_, i) => seedFromClock(now + i / 1000));
  assert.equal(new Set(seeds).size, seeds.length);
  assert.ok(seeds.every((seed) => seed >= 0n && seed < 1n << 64n));
  // Each of the top bits is set in some seeds and clear in others.
  for (const bit of [63n, 62n, 53n]) {
    const set = seeds.filter((seed) => (seed >> bit) & 1n).length;
    assert.ok(set > 8 && set < 56, `bit ${bit} set in ${set} of 64`);
  }
});

test('a saved picture is named Pic + local time to the millisecond + .png', () => {
  assert.equal(snapshotName(new Date(2026, 0, 2, 3, 4, 5, 6)), 'Pic20260102030405006.png');
  assert.equal(snapshotName(new Date(2026, 11, 31, 23, 59, 59, 999)), 'Pic20261231235959999.png');
});
