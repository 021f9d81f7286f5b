// Debian's Chromium, headless, driven by puppeteer-core (which downloads no
// browser of its own). One browser serves a whole run; each case opens a page.
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { chromiumPath } from './paths.mjs';

// Resolves to { browser, close() }; close() also removes the profile folder.
export async function launchChromium() {
  const userDataDir = await mkdtemp(path.join(os.tmpdir(), 'parqueta-chromium-'));
  const args = [
    '--disable-dev-shm-usage',
    // The machine has no network beyond its package mirrors: nothing may try to
    // reach out on its own.
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    '--disable-gpu',
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true, userDataDir, args, pipe: true });
  } catch (error) {
    await rm(userDataDir, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    async close() {
      await browser.close();
      await rm(userDataDir, { recursive: true, force: true });
    },
  };
}
