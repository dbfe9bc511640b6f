// A static server for build-web/site on 127.0.0.1 (a free port), started and stopped by each test.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { execSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

export const SITE = process.env.QUIVER_WEB_SITE ||
  join(fileURLToPath(new URL('.', import.meta.url)), '../../build-web/site');
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execSync(`command -v ${name}`, { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/web.sh installs it)');
}

// `extra` maps a path ('/short-run.json') to a JSON document served beside the site's files.
export function serveSite(extra = {}) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    if (Object.hasOwn(extra, path)) {
      res.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-cache' });
      res.end(JSON.stringify(extra[path]));
      return;
    }
    const file = join(SITE, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(SITE) || !existsSync(file)) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    res.end(await readFile(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    const sockets = new Set();
    server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
    resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(done); }),
    });
  }));
}
