// The browser tests' npm dependencies: pinned, from the npm registry only, and
// with nothing that runs at install time (which is how a browser download
// would sneak in: puppeteer-core, unlike puppeteer, brings none).
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const read = async (name) => JSON.parse(await readFile(new URL(name, import.meta.url), 'utf8'));

test('puppeteer-core is pinned to one 24.x version, the lock file agrees', async () => {
  const manifest = await read('package.json');
  const lock = await read('package-lock.json');
  const wanted = manifest.devDependencies['puppeteer-core'];
  assert.match(wanted, /^24\.\d+\.\d+$/, 'an exact 24.x version: newer ones need a newer Node');
  assert.equal(lock.packages['node_modules/puppeteer-core'].version, wanted);
});

test('every locked package comes from registry.npmjs.org with a checksum and no install script', async () => {
  const { packages } = await read('package-lock.json');
  const faults = [];
  for (const [where, entry] of Object.entries(packages)) {
    if (where === '') continue;
    if (!entry.resolved?.startsWith('https://registry.npmjs.org/')) faults.push(`${where}: from ${entry.resolved}`);
    if (!entry.integrity?.startsWith('sha512-')) faults.push(`${where}: no sha512 integrity`);
    if (entry.hasInstallScript) faults.push(`${where}: runs a script when installed`);
  }
  assert.deepEqual(faults, []);
});
