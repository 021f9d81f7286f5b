// Assembles the page into one self-contained file: the style, the scripts and
// the engine's module all inside index.html, so that it works opened straight
// from disk (file://, as wallpaper hosts open it), where a page may fetch
// nothing and module scripts cannot import each other.
//
//   node web/assemble.mjs MODULE.wasm OUT_FOLDER
//
// The scripts are ES modules using only `import { names } from './file.mjs'`
// and `export` in front of a declaration; each becomes a function scope whose
// exports the importing ones take apart, so their private names never meet.
import { mkdir, readFile, rename, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const sourceFolder = path.dirname(fileURLToPath(import.meta.url));
const importLine = /^import \{([^}]*)\} from '\.\/([\w-]+\.mjs)';$/gm;
const exportedName = /^export (?:async function|function|const|let|class) (\w+)/gm;

function fail(message) {
  console.error(`assemble: ${message}`);
  process.exit(1);
}

function scopeName(file) {
  return `module_${file.replace(/\W/g, '_')}`;
}

// The scripts reachable from entry, each after those it imports.
async function bundle(entry) {
  const parts = [];
  const done = new Set();
  const visiting = new Set();
  async function visit(file) {
    if (done.has(file)) return;
    if (visiting.has(file)) fail(`${file} imports itself through others`);
    visiting.add(file);
    const text = await readFile(path.join(sourceFolder, file), 'utf8');
    for (const [, , imported] of text.matchAll(importLine)) await visit(imported);
    const body = text
      .replace(importLine, (line, names, imported) => `const {${names}} = ${scopeName(imported)};`)
      .replace(/^export (?=async function|function|const|let|class)/gm, '');
    if (/^\s*(import|export)\b/m.test(body)) {
      fail(`${file}: only "import { names } from './file.mjs'" and "export" before a declaration are understood`);
    }
    const names = [...text.matchAll(exportedName)].map(([, name]) => name);
    parts.push(`// ${file}\nconst ${scopeName(file)} = (() => {\n${body}\nreturn { ${names.join(', ')} };\n})();\n`);
    visiting.delete(file);
    done.add(file);
  }
  await visit(entry);
  return parts.join('\n');
}

// Puts text where the page's source has placeholder, which must occur once.
function replaceOnce(page, placeholder, text) {
  const at = page.indexOf(placeholder);
  if (at < 0 || page.indexOf(placeholder, at + 1) >= 0) fail(`index.html: expected ${placeholder} once`);
  return page.slice(0, at) + text + page.slice(at + placeholder.length);
}

async function main() {
  const [modulePath, outFolder] = process.argv.slice(2);
  if (!modulePath || !outFolder) fail('usage: node web/assemble.mjs MODULE.wasm OUT_FOLDER');
  let wasm;
  try {
    wasm = await readFile(modulePath);
  } catch (error) {
    fail(`cannot read the module ${modulePath}: ${error.message}`);
  }
  const style = await readFile(path.join(sourceFolder, 'style.css'), 'utf8');
  const script = await bundle('parqueta.mjs');
  const workerScript = await bundle('live-worker.mjs');
  if (/<\/script/i.test(script + workerScript) || /<\/style/i.test(style)) {
    fail('a script or the style would end its tag early');
  }

  let page = await readFile(path.join(sourceFolder, 'index.html'), 'utf8');
  page = replaceOnce(page, '<link rel="stylesheet" href="style.css">', `<style>\n${style}</style>`);
  page = replaceOnce(page, '<script type="application/wasm-base64" id="parqueta-module"></script>',
    `<script type="application/wasm-base64" id="parqueta-module">${wasm.toString('base64')}</script>`);
  // Not run on the page: its text becomes the live picture's worker.
  page = replaceOnce(page, '<script type="application/x-parqueta-worker" id="parqueta-worker"></script>',
    `<script type="application/x-parqueta-worker" id="parqueta-worker">\n${workerScript}</script>`);
  page = replaceOnce(page, '<script type="module" src="parqueta.mjs"></script>',
    `<script type="module">\n${script}</script>`);

  // Written whole or not at all: a server may be handing out the old page.
  await mkdir(outFolder, { recursive: true });
  const target = path.join(outFolder, 'index.html');
  await writeFile(`${target}.part`, page);
  await rename(`${target}.part`, target);
  console.log(`${target}: ${page.length} bytes, the module ${wasm.length} bytes (${
    Math.ceil(wasm.length / 3) * 4} as base64)`);
}

main();
