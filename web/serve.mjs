// Serves the built site on 127.0.0.1 with the right types, gzip where the
// browser takes it (from the copies the build made), and an ETag on every
// file so that a second fetch of an unchanged file (the service worker's,
// right after the page's) costs a "304 Not Modified", not the file again.
//   node serve.mjs SITE_DIR [PORT]
// With VOCALINO_SERVE_LOG=1 it prints one line per response: "sent BYTES PATH".
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const site = resolve(process.argv[2] || 'build-web/site');
const port = Number(process.argv[3] || 8080);
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.wav': 'audio/wav',
};

async function fileFor(urlPath) {
  let path = decodeURIComponent(urlPath.split('?')[0]);
  if (path.endsWith('/')) path += 'index.html';
  const full = normalize(join(site, path));
  // Nothing outside the site folder, whatever the address says.
  if (full !== site && !full.startsWith(site + sep)) return null;
  try {
    return (await stat(full)).isFile() ? full : null;
  } catch {
    return null;
  }
}

const server = createServer(async (req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let full;
  try {
    full = await fileFor(req.url);
  } catch {
    full = null;
  }
  if (!full) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const info = await stat(full);
  const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
  const headers = {
    ETag: etag,
    'Content-Type': TYPES[extname(full)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  if (req.headers['if-none-match'] === etag) {
    res.writeHead(304, headers).end();
    report(0, req.url);
    return;
  }
  let body;
  const gzipOk = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
  if (gzipOk) {
    try {
      body = await readFile(full + '.gz');
      headers['Content-Encoding'] = 'gzip';
    } catch {
      body = undefined;
    }
  }
  if (!body) body = await readFile(full);
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
  report(req.method === 'HEAD' ? 0 : body.length, req.url);
});

const logging = process.env.VOCALINO_SERVE_LOG === '1';
function report(bytes, path) {
  if (logging) console.log(`sent ${bytes} ${path}`);
}

server.listen(port, '127.0.0.1', () => {
  console.log(`Vocalino on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
});
