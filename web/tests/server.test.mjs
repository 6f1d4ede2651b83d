// tools/web.sh serve: the right types, gzip when asked, a 304 for a file
// the browser holds, and nothing outside the site whatever the address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { useBrowser } from './browser.mjs';

const env = useBrowser({ browser: false });

// A raw GET (fetch would tidy "/../" away before sending it).
function get(path, headers = {}) {
  const { port } = new URL(env.server.url);
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('files are served with their types, compressed when the browser takes gzip', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8'],
    ['/vocalino.wasm', 'application/wasm'],
    ['/manifest.webmanifest', 'application/manifest+json'],
    ['/fonts/DejaVuSans-400-normal.woff2', 'font/woff2'],
    ['/icons/icon-192.png', 'image/png'],
  ];
  for (const [path, type] of cases) {
    const plain = await get(path);
    assert.equal(plain.status, 200, path);
    assert.equal(plain.headers['content-type'], type, path);
    assert.equal(plain.headers['content-encoding'], undefined, path);
    const packed = await get(path, { 'Accept-Encoding': 'gzip, br' });
    const compressible = !/\.(png|woff2)$/.test(path);
    assert.equal(packed.headers['content-encoding'], compressible ? 'gzip' : undefined, path);
    if (compressible) assert.ok(packed.body.length < plain.body.length, path);
    const again = await get(path, { 'If-None-Match': plain.headers.etag });
    assert.equal(again.status, 304, path);
  }
});

test('no address reaches outside the site', async () => {
  for (const path of ['/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/..%2f..%2fetc%2fpasswd',
    '/%E0%A4%A', '/fonts/../../../../etc/hostname', '/nothing-here.js']) {
    const res = await get(path);
    assert.equal(res.status, 404, path);
  }
});
