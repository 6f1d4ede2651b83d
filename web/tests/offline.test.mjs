// After a first visit the page works with the network off (the service
// worker's cache), and Chromium finds the page installable (manifest,
// icons, service worker).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { openPage, scratch, site, startServer, useBrowser, withFreshPage } from './browser.mjs';

const env = useBrowser();

test('with the network off after a first visit, a reload starts and speaks', async () => {
  try {
    await withFreshPage(env.browser, env.url('lang=en_US.UTF-8'), async (page) => {
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
      });
      await page.setOfflineMode(true);
      env.server.stop();  // and nothing behind it either
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.vocalino && window.vocalino.framesDrawn > 0, { timeout: 30000 });
      const before = await page.evaluate(() => window.vocalino.plays.length);
      await page.keyboard.press('7');
      const plays = await page.evaluate((n) => window.vocalino.plays.slice(n).map((p) => p.file), before);
      assert.deepEqual(plays, ['en_number_7.wav']);
      assert.equal((await page.evaluate(() => window.vocalino.display())).number, '7');
    });
  } finally {
    env.server = await startServer();
  }
});

test('Chromium finds the page installable', async () => {
  // Not in a private context: nothing installs from one.
  const page = await openPage(env.browser, env.url());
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

test('a new build\'s service worker replaces the old cache', async () => {
  // A copy of the site, so that its build can be changed under the page.
  const copy = join(scratch, 'site-copy');
  cpSync(site, copy, { recursive: true });
  const own = await startServer(copy);
  try {
    await withFreshPage(env.browser, `${own.url}?lang=en_US.UTF-8`, async (page) => {
      const cachesNow = () => page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        return (await caches.keys()).filter((n) => n.startsWith('vocalino-'));
      });
      const first = await cachesNow();
      assert.equal(first.length, 1);
      const worker = join(copy, 'sw.js');
      const next = 'vocalino-next-build';
      const changed = readFileSync(worker, 'utf8').replace(first[0], next);
      writeFileSync(worker, changed);
      writeFileSync(`${worker}.gz`, gzipSync(changed));
      await page.reload();
      await page.waitForFunction(async (name) => {
        const names = (await caches.keys()).filter((n) => n.startsWith('vocalino-'));
        return names.length === 1 && names[0] === name;
      }, { timeout: 20000, polling: 200 }, next);
    });
  } finally {
    own.stop();
  }
});
