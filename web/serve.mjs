// Serves the built page (build/web) on 127.0.0.1 only, read-only.
//
//   node web/serve.mjs FOLDER PORT       (PORT 0: any free port)
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.png': 'image/png',
  '.wasm': 'application/wasm',
};

function fail(message) {
  console.error(`web.sh: ${message}`);
  process.exit(1);
}

// The file a request path names, or null when it is not a file inside root
// (".." and links that lead out of the folder included).
async function fileFor(root, requestPath) {
  let relative;
  try {
    relative = decodeURIComponent(requestPath);
  } catch {
    return null;
  }
  if (relative.endsWith('/')) relative += 'index.html';
  const candidate = path.join(root, relative);
  try {
    const real = await realpath(candidate);
    if (!real.startsWith(root + path.sep)) return null;
    return (await stat(real)).isFile() ? real : null;
  } catch {
    return null;
  }
}

async function main() {
  const [folder, portText] = process.argv.slice(2);
  const port = Number(portText);
  if (!folder || !/^[0-9]+$/.test(portText ?? '') || port > 65535) fail('usage: node web/serve.mjs FOLDER PORT');
  const root = await realpath(folder).catch(() => fail(`no folder ${folder}: run scripts/web.sh --build`));

  const server = createServer(async (request, response) => {
    const headers = { 'Cache-Control': 'no-store', 'X-Content-Type-Options': 'nosniff' };
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { ...headers, Allow: 'GET, HEAD' }).end();
      return;
    }
    const file = await fileFor(root, new URL(request.url, 'http://127.0.0.1').pathname);
    if (!file) {
      response.writeHead(404, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
      return;
    }
    const type = kTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
    response.writeHead(200, { ...headers, 'Content-Type': type });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
  server.on('error', (error) => {
    fail(error.code === 'EADDRINUSE' ? `port ${port} is in use; choose another with --port N`
      : `cannot serve on 127.0.0.1:${port}: ${error.message}`);
  });
  server.listen(port, '127.0.0.1', () => {
    console.log(`Serving Parqueta on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  });
  const stop = () => server.close(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main();
