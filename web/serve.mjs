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

const kHeaders = { 'Cache-Control': 'no-store', 'X-Content-Type-Options': 'nosniff' };
const kText = 'text/plain; charset=utf-8';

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

// The path a request target names, without its query: from "/path?query" or
// from the absolute form "http://host/path". Null when it names no path ("*",
// "http://"). Not parsed as a URL relative to a base: "//x" would be read as
// the host x.
function requestPath(target) {
  let pathPart = target;
  if (!pathPart.startsWith('/')) {
    try {
      pathPart = new URL(pathPart).pathname;
    } catch {
      return null;
    }
    if (!pathPart.startsWith('/')) return null;
  }
  const end = pathPart.search(/[?#]/);
  return end === -1 ? pathPart : pathPart.slice(0, end);
}

async function answer(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { ...kHeaders, Allow: 'GET, HEAD' }).end();
    return;
  }
  const requestedPath = requestPath(request.url ?? '');
  if (requestedPath === null) {
    response.writeHead(400, { ...kHeaders, 'Content-Type': kText }).end('Bad request\n');
    return;
  }
  const file = await fileFor(root, requestedPath);
  if (!file) {
    response.writeHead(404, { ...kHeaders, 'Content-Type': kText }).end('Not found\n');
    return;
  }
  const type = kTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
  response.writeHead(200, { ...kHeaders, 'Content-Type': type });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(file).on('error', () => response.destroy()).pipe(response);
}

async function main() {
  const [folder, portText] = process.argv.slice(2);
  const port = Number(portText);
  if (!folder || !/^[0-9]+$/.test(portText ?? '') || port > 65535) fail('usage: node web/serve.mjs FOLDER PORT');
  const root = await realpath(folder).catch(() => fail(`no folder ${folder}: run scripts/web.sh --build`));

  const server = createServer((request, response) => {
    answer(root, request, response).catch(() => {
      // Whatever went wrong, this request gets an answer and the server goes on.
      if (!response.headersSent) response.writeHead(500, { ...kHeaders, 'Content-Type': kText }).end('Server error\n');
      else response.destroy();
    });
  });
  // Requests Node cannot parse (a broken request line, headers past its limit)
  // are answered by Node itself (400, 431) and never reach the handler.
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
