// What the browser tests share: the site served as tools/web.sh serve
// serves it, and Debian's Chromium, headless, driven through puppeteer-core.
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { dirname, join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const site = process.env.VOCALINO_SITE || join(root, 'build-web', 'site');
export const chromiumPath = process.env.VOCALINO_CHROMIUM || '/usr/bin/chromium';

// The server on a free port; resolves to { url, stop }.
export function startServer() {
  return new Promise((resolveStart, reject) => {
    const child = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), site, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolveStart({ url: m[0], stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`server exited with ${code}`)));
  });
}

export async function launch(options = {}) {
  return puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu-sandbox',
      // WebGL on the CPU: the same pixels on every machine.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...(options.args || []),
    ],
    userDataDir: options.userDataDir,
  });
}

// Opens the page and waits for its first frame.
export async function openPage(browser, url, { width = 320, height = 480, scale = 2, touch = false } = {}) {
  const page = await browser.newPage();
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
