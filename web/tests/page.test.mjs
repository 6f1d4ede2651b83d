// What the page costs: nothing while idle (no animation frames, no timers,
// the audio context asleep), and at most 4 MB transferred, compressed as
// the server sends it, on a first visit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { WINDOW, useBrowser, withFreshPage } from './browser.mjs';

const env = useBrowser();

// Counts the page's animation-frame and timer requests from its start.
async function countCalls(page) {
  await page.evaluateOnNewDocument(() => {
    window.__calls = { frames: 0, timers: 0 };
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => { window.__calls.frames++; return raf(f); };
    const later = window.setTimeout.bind(window);
    window.setTimeout = (...a) => { window.__calls.timers++; return later(...a); };
    const every = window.setInterval.bind(window);
    window.setInterval = (...a) => { window.__calls.timers++; return every(...a); };
  });
}

test('an idle page requests no animation frames, sets no timers and lets the audio sleep', async () => {
  await withFreshPage(env.browser, env.url(WINDOW), { beforeLoad: countCalls }, async (page) => {
    await page.keyboard.press('5');  // a key, its clip, the key's picture back to size
    await page.waitForFunction(() => {
      const audio = window.vocalino.module.vocalinoAudio;
      return audio && audio.context.state === 'suspended';
    }, { timeout: 10000 });
    const calls = await page.evaluate(() => ({ ...window.__calls, drawn: window.vocalino.framesDrawn }));
    await new Promise((r) => setTimeout(r, 1500));
    const later = await page.evaluate(() => ({ ...window.__calls, drawn: window.vocalino.framesDrawn }));
    assert.deepEqual(later, calls);
  });
});

test('a first visit transfers at most 4 MB, the service worker\'s copies included', async () => {
  let before = 0;
  const counted = { beforeLoad: async () => { before = env.server.sent(); } };
  await withFreshPage(env.browser, env.url('lang=en_US.UTF-8'), counted, async (page) => {
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      let count = 0;
      for (const name of await caches.keys()) count += (await (await caches.open(name)).keys()).length;
      return count;
    });
    assert.ok(cached > 10, `the service worker cached the site (${cached} files)`);
    const bytes = env.server.sent() - before;
    console.log(`first visit: ${bytes} bytes`);
    assert.ok(bytes > 1024 * 1024 && bytes <= 4 * 1024 * 1024, `first visit sent ${bytes} bytes`);
  });
});
