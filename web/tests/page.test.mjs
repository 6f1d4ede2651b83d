// What the page costs: nothing while idle (no animation frames, no timers,
// the audio context asleep), and at most 4 MB transferred, compressed as
// the server sends it, on a first visit.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, startServer } from './browser.mjs';

let server;
let browser;
before(async () => {
  server = await startServer();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

test('an idle page requests no animation frames, sets no timers and lets the audio sleep', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.evaluateOnNewDocument(() => {
      window.__calls = { frames: 0, timers: 0 };
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (f) => { window.__calls.frames++; return raf(f); };
      const later = window.setTimeout.bind(window);
      window.setTimeout = (...a) => { window.__calls.timers++; return later(...a); };
      const every = window.setInterval.bind(window);
      window.setInterval = (...a) => { window.__calls.timers++; return every(...a); };
    });
    await page.setViewport({ width: 320, height: 480, deviceScaleFactor: 2 });
    await page.goto(`${server.url}?frame=640x960&lang=en_US.UTF-8&sw=0`);
    await page.waitForFunction(() => window.vocalino && window.vocalino.framesDrawn > 0);
    await page.keyboard.press('5');  // a key, its clip, the key's picture back to size
    await page.waitForFunction(() => {
      const audio = window.vocalino.module.vocalinoAudio;
      return audio && audio.context.state === 'suspended';
    }, { timeout: 10000 });
    const calls = await page.evaluate(() => ({ ...window.__calls, drawn: window.vocalino.framesDrawn }));
    await new Promise((r) => setTimeout(r, 1500));
    const later = await page.evaluate(() => ({ ...window.__calls, drawn: window.vocalino.framesDrawn }));
    assert.deepEqual(later, calls);
  } finally {
    await context.close();
  }
});

test('the browser\'s back goes to the app: the exit flow\'s toast', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.goto(`${server.url}?frame=640x960&lang=en_US.UTF-8&sw=0`);
    await page.waitForFunction(() => window.vocalino && window.vocalino.framesDrawn > 0);
    const address = page.url();
    await page.goBack();
    await page.waitForFunction(() => window.vocalino.toasts.length === 1, { timeout: 5000 });
    assert.equal(page.url(), address, 'still on the page');
  } finally {
    await context.close();
  }
});

test('a first visit transfers at most 4 MB, the service worker\'s copies included', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    const before = server.sent();
    await page.goto(`${server.url}?lang=en_US.UTF-8`);
    await page.waitForFunction(() => window.vocalino && window.vocalino.framesDrawn > 0);
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      let count = 0;
      for (const name of await caches.keys()) count += (await (await caches.open(name)).keys()).length;
      return count;
    });
    assert.ok(cached > 10, `the service worker cached the site (${cached} files)`);
    const bytes = server.sent() - before;
    console.log(`first visit: ${bytes} bytes`);
    assert.ok(bytes > 1024 * 1024 && bytes <= 4 * 1024 * 1024, `first visit sent ${bytes} bytes`);
  } finally {
    await context.close();
  }
});
