// Where the tests find what they test: the built page and the renderer, in the
// repository's build trees unless the environment names others.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// import.meta.dirname is newer than Debian 12's Node 18.
export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const webRoot = process.env.PARQUETA_WEB_ROOT ?? path.join(repoRoot, 'build/web');
export const renderPath =
  process.env.PARQUETA_RENDER ?? path.join(repoRoot, 'build/release/tools/render/parqueta-render');
export const chromiumPath = process.env.PARQUETA_CHROMIUM ?? '/usr/bin/chromium';
