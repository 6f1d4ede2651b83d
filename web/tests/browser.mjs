// What the browser tests share: the site served as tools/web.sh serve
// serves it, and Debian's Chromium, headless, driven through puppeteer-core.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const site = process.env.VOCALINO_SITE || join(root, 'build-web', 'site');
export const chromiumPath = process.env.VOCALINO_CHROMIUM || '/usr/bin/chromium';

// The server on a free port; resolves to { url, stop, sent } where sent()
// is the bytes of response bodies it has sent so far.
export function startServer(folder = site) {
  return new Promise((resolveStart, reject) => {
    const child = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), folder, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, VOCALINO_SERVE_LOG: '1' } });
    let text = '';
    let started = false;
    let sent = 0;
    child.stdout.on('data', (chunk) => {
      text += chunk;
      let end;
      while ((end = text.indexOf('\n')) >= 0) {
        const line = text.slice(0, end);
        text = text.slice(end + 1);
        const bytes = /^sent (\d+) /.exec(line);
        if (bytes) sent += Number(bytes[1]);
        const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
        if (m && !started) {
          started = true;
          resolveStart({ url: m[0], stop: () => child.kill(), sent: () => sent });
        }
      }
    });
    child.on('exit', (code) => reject(new Error(`server exited with ${code}`)));
  });
}

export async function launch(options = {}) {
  const extra = options.args || [];
  // Sound without a gesture unless a test asks for the browser's own rule.
  const autoplay = extra.some((a) => a.startsWith('--autoplay-policy='))
    ? [] : ['--autoplay-policy=no-user-gesture-required'];
  return puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu-sandbox',
      // WebGL on the CPU: the same pixels on every machine.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      ...autoplay,
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...extra,
    ],
    userDataDir: options.userDataDir,
  });
}

// Opens the page and waits for its first frame.
export async function openPage(browser, url,
  { width = 320, height = 480, scale = 2, touch = false, beforeLoad = null } = {}) {
  const page = await browser.newPage();
  if (beforeLoad) await beforeLoad(page);
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: touch, hasTouch: touch });
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.vocalino && window.vocalino.framesDrawn > 0, { timeout: 30000 });
  return page;
}

// Waits until the page has stopped drawing (no frame for `quiet` ms).
export async function settle(page, quiet = 300) {
  await page.waitForFunction(async (ms) => {
    const before = window.vocalino.framesDrawn;
    await new Promise((r) => setTimeout(r, ms));
    return window.vocalino.framesDrawn === before;
  }, { timeout: 30000, polling: 'raf' }, quiet);
}

// --- one server and one browser for a file's tests -------------------------
// The page as the window shows it: its frame, English, no service worker
// (which would keep the last build).
export const WINDOW = 'frame=640x960&lang=en_US.UTF-8&sw=0';

// Starts the site's server (and a browser, unless `browser` is false)
// before the file's tests and stops them after. The answer's fields are
// filled in by then: `server`, `browser`, and `url(query)` for the page's
// address.
export function useBrowser({ browser = true } = {}) {
  const env = {
    server: null,
    browser: null,
    url: (query = '') => `${env.server.url}${query ? `?${query}` : ''}`,
  };
  before(async () => {
    env.server = await startServer();
    if (browser) env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    env.server?.stop();
  });
  return env;
}

// Runs body(page, context) on a fresh page on its own storage (openPage's
// options, if given, before the body), closed after it whatever happens.
export async function withFreshPage(browser, url, options, body) {
  if (typeof options === 'function') [options, body] = [undefined, options];
  const { context, page } = await freshPage(browser, url, options);
  try {
    return await body(page, context);
  } finally {
    await context.close();
  }
}

// --- the desktop program, whose output the page must match -----------------
export const vocalinoPath = process.env.VOCALINO_BIN || join(root, 'build', 'vocalino');
export const scratch = mkdtempSync(join(tmpdir(), 'vocalino-web-'));

export function vocalino(args) {
  return execFileSync(vocalinoPath, args, {
    encoding: 'utf8',
    env: { ...process.env, VOCALINO_RESOURCES: join(root, 'resources') },
  });
}

// `vocalino screenshot` of the tokens: the PNG's bytes and the scene tree.
export function desktopScreenshot(name, tokens, { frame = '640x960', language = 'en_US.UTF-8' } = {}) {
  const file = join(scratch, `${name}.png`);
  const tree = JSON.parse(vocalino(['screenshot', '--frame', frame, '--system-language', language,
    '--tree', file, ...tokens]));
  return { png: readFileSync(file), tree };
}

// Every node of a scene tree with the given tag.
export function nodesWithTag(tree, tag) {
  const found = [];
  (function walk(node) {
    if (node.tag === tag) found.push(node);
    for (const child of node.children || []) walk(child);
  })(tree.scene);
  return found;
}

// A design point (origin bottom left) to CSS pixels of a page whose canvas
// shows the frame at `scale` frame pixels per CSS pixel, without borders.
export function designToCss(tree, point, scale) {
  const [fw, fh] = tree.frame;
  const [dw, dh] = tree.design;
  const k = Math.min(fw / dw, fh / dh);
  const ox = (fw - dw * k) / 2;
  const oy = (fh - dh * k) / 2;
  return { x: (ox + point[0] * k) / scale, y: (oy + (dh - point[1]) * k) / scale };
}

// A fresh page on its own storage: a new browser context.
export async function freshPage(browser, url, viewport) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, url, viewport);
  return { context, page };
}

// A key typed as the screenshot command presses it on virtual time: down,
// a frame, up, a frame.
export async function typeKey(page, key) {
  await page.keyboard.down(key);
  await page.evaluate(() => window.vocalino.advance(1 / 60));
  await page.keyboard.up(key);
  await page.evaluate(() => window.vocalino.advance(1 / 60));
}

// The keyboard keys that type a token of the desktop commands.
export function keysOf(tokens) {
  const keys = [];
  for (const token of tokens) {
    if (token === 'speak') keys.push('Space');
    else if (token === '=') keys.push('Enter');
    else keys.push(...token.split(''));
  }
  return keys;
}

// Keeps the page's current canvas under a name, for comparisons.
export async function keepFrame(page, name) {
  await page.evaluate((key) => {
    const canvas = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, 0, 0);
    window.__frames = window.__frames || {};
    window.__frames[key] = ctx.getImageData(0, 0, copy.width, copy.height);
  }, name);
}

// Mean absolute error (0..1 of full scale, over red, green and blue) of a
// kept frame against PNGs, over the whole frame and over a rectangle of
// frame pixels [x, y, w, h].
export async function frameErrors(page, name, pngs, rect) {
  return page.evaluate(async (key, images, r) => {
    const frame = window.__frames[key];
    async function pixels(base64) {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(image, 0, 0);
      return ctx.getImageData(0, 0, c.width, c.height);
    }
    function mae(a, b, x0, y0, w, h) {
      let sum = 0;
      for (let y = y0; y < y0 + h; ++y) {
        for (let x = x0; x < x0 + w; ++x) {
          const i = (y * a.width + x) * 4;
          sum += Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) +
            Math.abs(a.data[i + 2] - b.data[i + 2]);
        }
      }
      return sum / (w * h * 3 * 255);
    }
    const out = [];
    for (const base64 of images) {
      const ref = await pixels(base64);
      if (ref.width !== frame.width || ref.height !== frame.height) {
        out.push({ whole: 1, rect: 1, size: [ref.width, ref.height, frame.width, frame.height] });
        continue;
      }
      out.push({
        whole: mae(frame, ref, 0, 0, frame.width, frame.height),
        rect: mae(frame, ref, r[0], r[1], r[2], r[3]),
      });
    }
    return out;
  }, name, pngs.map((p) => p.toString('base64')), rect);
}
