// The page's own server (web/serve.mjs, started by scripts/web.sh): on
// 127.0.0.1 only, the folder's files and nothing outside it, read-only.
//
//   node --test tests/web/serve.test.mjs
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdir, mkdtemp, rm, symlink, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { connect } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const servePath = path.join(repoRoot, 'web/serve.mjs');

let scratch;
let server;
let port;

// Starts the server on root and resolves to { child, port } once it says where.
function startServer(root, portArgument) {
  const child = spawn(process.execPath, [servePath, root, `${portArgument}`], { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    child.stdout.on('data', (data) => {
      out += data;
      const found = out.match(/^Serving Parqueta on http:\/\/127\.0\.0\.1:(\d+)\//m);
      if (found) resolve({ child, port: Number(found[1]) });
    });
    child.stderr.on('data', (data) => { err += data; });
    child.on('exit', (code) => reject(Object.assign(new Error(`server ended (${code}): ${err}`), { code, err })));
  });
}

// The raw path goes out as written: no client-side clean-up of "..".
function get(rawPath, { method = 'GET', host = '127.0.0.1' } = {}) {
  return new Promise((resolve, reject) => {
    const r = request({ host, port, path: rawPath, method }, (response) => {
      let body = '';
      response.on('data', (data) => { body += data; });
      response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'], body }));
    });
    r.on('error', reject);
    r.end();
  });
}

before(async () => {
  scratch = await mkdtemp(path.join(os.tmpdir(), 'parqueta-serve-'));
  const root = path.join(scratch, 'web');
  await mkdir(root);
  await writeFile(path.join(root, 'index.html'), '<!doctype html><title>page</title>');
  await writeFile(path.join(scratch, 'secret.txt'), 'not to be served');
  await symlink(path.join(scratch, 'secret.txt'), path.join(root, 'link.txt'));
  ({ child: server, port } = await startServer(root, 0));
});

after(async () => {
  server?.kill();
  await rm(scratch, { recursive: true, force: true });
});

test('serves the folder\'s files and nothing else', async () => {
  const table = [
    ['/', 200, 'text/html; charset=utf-8'],
    ['/index.html?seed=5', 200, 'text/html; charset=utf-8'],
    ['/missing.html', 404],
    ['/../secret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/..%2fsecret.txt', 404],
    ['/link.txt', 404], // a link inside that leads outside
    ['/%E0%A4%A', 404], // not a valid escape
  ];
  for (const [rawPath, status, type] of table) {
    const response = await get(rawPath);
    assert.equal(response.status, status, rawPath);
    if (type) assert.equal(response.type, type, rawPath);
    assert.doesNotMatch(response.body, /not to be served/, rawPath);
  }
});

// Sends bytes as they are and resolves to the status line of the answer ('' when
// the connection closes without one).
function rawRequest(bytes) {
  return new Promise((resolve, reject) => {
    const socket = connect({ host: '127.0.0.1', port });
    let answer = '';
    socket.on('data', (data) => { answer += data.toString('latin1'); });
    socket.on('error', (error) => (error.code === 'ECONNRESET' ? resolve(answer.split('\r\n')[0]) : reject(error)));
    socket.on('close', () => resolve(answer.split('\r\n')[0]));
    socket.write(bytes);
  });
}

test('answers every request, however malformed, and keeps serving', async () => {
  const request = (line, headers = '') => `${line}\r\nHost: 127.0.0.1\r\n${headers}Connection: close\r\n\r\n`;
  const table = [
    [request('GET // HTTP/1.1'), 200],
    [request('GET //index.html HTTP/1.1'), 200],
    [request('GET ///../secret.txt HTTP/1.1'), 404],
    [request('GET //127.0.0.2:1/x HTTP/1.1'), 404],
    [request('HEAD // HTTP/1.1'), 200],
    [request('GET http://example.com/ HTTP/1.1'), 200],
    [request('GET http:// HTTP/1.1'), 400],
    [request('GET * HTTP/1.1'), 400],
    [request('GET /%00 HTTP/1.1'), 404],
    [request('GET /%ZZ HTTP/1.1'), 404],
    [request('GET /?%%% HTTP/1.1'), 200],
    [request('OPTIONS * HTTP/1.1'), 405],
    [request('BREW / HTTP/1.1'), 400],
    [request('GET / HTTP/1.1', `X-Huge: ${'a'.repeat(100000)}\r\n`), 431],
    [request(`GET /${'a'.repeat(100000)} HTTP/1.1`), 431],
    ['not http at all\r\n\r\n', 400],
  ];
  for (const [bytes, status] of table) {
    const line = await rawRequest(bytes);
    assert.match(line, new RegExp(`^HTTP/1\\.1 ${status} `), JSON.stringify(bytes.slice(0, 40)));
    assert.equal((await get('/')).status, 200, `still serving after ${JSON.stringify(bytes.slice(0, 40))}`);
  }
  // Through a client that keeps the connection open, as a browser does.
  assert.equal((await get('//')).status, 200);
  assert.equal((await get('/')).status, 200);
});

test('is read-only', async () => {
  for (const method of ['POST', 'PUT', 'DELETE']) assert.equal((await get('/', { method })).status, 405, method);
  const head = await get('/', { method: 'HEAD' });
  assert.deepEqual([head.status, head.body], [200, '']);
});

test('listens on 127.0.0.1 only', async () => {
  // Another loopback address reaches a server bound to all addresses, not ours.
  await assert.rejects(get('/', { host: '127.0.0.2' }), { code: 'ECONNREFUSED' });
});

test('a port in use is one line naming it', async () => {
  const error = await startServer(path.join(scratch, 'web'), port).then(
    ({ child }) => { child.kill(); return null; },
    (e) => e,
  );
  assert.ok(error, 'a second server on the same port');
  assert.equal(error.code, 1);
  assert.equal(error.err, `web.sh: port ${port} is in use; choose another with --port N\n`);
});

test('web.sh refuses bad arguments before building anything', () => {
  const table = [
    [['--port', '65536'], 'web.sh: --port wants a number from 0 to 65535'],
    [['--port'], 'web.sh: --port wants a number from 0 to 65535'],
    [['--port', 'x1'], 'web.sh: --port wants a number from 0 to 65535'],
    [['--serve'], 'web.sh: unknown argument \'--serve\' (see --help)'],
  ];
  for (const [args, message] of table) {
    const result = spawnSync(path.join(repoRoot, 'scripts/web.sh'), args, { encoding: 'utf8' });
    assert.deepEqual([result.status, result.stderr], [2, `${message}\n`], args.join(' '));
  }
});
