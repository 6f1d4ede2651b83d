// After a first visit the page works with the network off (the service
// worker's cache), and Chromium finds the page installable (manifest,
// icons, service worker).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { freshPage, launch, openPage, startServer } from './browser.mjs';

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

test('with the network off after a first visit, a reload starts and speaks', async () => {
  const { context, page } = await freshPage(browser, `${server.url}?lang=en_US.UTF-8`);
  try {
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    await page.setOfflineMode(true);
    server.stop();  // and nothing behind it either
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.vocalino && window.vocalino.framesDrawn > 0, { timeout: 30000 });
    const before = await page.evaluate(() => window.vocalino.plays.length);
    await page.keyboard.press('7');
    const plays = await page.evaluate((n) => window.vocalino.plays.slice(n).map((p) => p.file), before);
    assert.deepEqual(plays, ['en_number_7.wav']);
    assert.equal((await page.evaluate(() => window.vocalino.display())).number, '7');
  } finally {
    await context.close();
    server = await startServer();
  }
});

test('Chromium finds the page installable', async () => {
  // Not in a private context: nothing installs from one.
  const page = await openPage(browser, `${server.url}`);
  try {
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    const client = await page.createCDPSession();
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.display, 'standalone');
    assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, icon.src);
      assert.equal(size, icon.sizes);
    }
  } finally {
    await page.close();
  }
});
