// Settings persist in the browser's storage across reloads, and a corrupt
// stored value is treated as the desktop treats a corrupt settings file:
// moved aside with a warning, and the app starts with its defaults.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { WINDOW, useBrowser, withFreshPage } from './browser.mjs';

const env = useBrowser();

async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => window.vocalino && window.vocalino.framesDrawn > 0);
}

test('the voice and the key sounds survive a reload', async () => {
  await withFreshPage(env.browser, env.url(WINDOW), async (page) => {
    const first = await page.evaluate(() => window.vocalino.display());
    assert.deepEqual([first.voice, first.keySounds], [2, true], 'English and key sounds by default');
    await page.keyboard.press('F2');
    await page.keyboard.press('L');  // English -> off
    await page.keyboard.press('L');  // off -> Chinese
    await page.keyboard.press('K');
    await reload(page);
    const after = await page.evaluate(() => window.vocalino.display());
    assert.deepEqual([after.voice, after.keySounds], [1, false]);
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('vocalino.settings')));
    assert.equal(stored.voice_language, 1);
    assert.equal(stored.voice_effect, false);
  });
});

test('a corrupt stored value is moved aside with a warning and defaults are used', async () => {
  await withFreshPage(env.browser, env.url(WINDOW), async (page) => {
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warn' || m.type() === 'error') warnings.push(m.text()); });
    const broken = '{"voice_language": 0, "voice_effect": fal';
    await page.evaluate((text) => localStorage.setItem('vocalino.settings', text), broken);
    await reload(page);
    const d = await page.evaluate(() => window.vocalino.display());
    assert.deepEqual([d.voice, d.keySounds], [2, true]);
    assert.equal(await page.evaluate(() => localStorage.getItem('vocalino.settings.corrupt')), broken);
    assert.ok(warnings.some((w) => /stored settings .* could not be read; moved them to/.test(w)),
      warnings.join('\n'));
    // And the store works again: a change is kept.
    await page.keyboard.press('F2');
    await page.keyboard.press('L');
    await reload(page);
    assert.equal((await page.evaluate(() => window.vocalino.display())).voice, 0);
  });
});
