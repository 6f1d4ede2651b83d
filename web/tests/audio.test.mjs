// The page speaks through Web Audio with the window's clips: the speak key
// reads 1050 with the clips `vocalino speak` lists, in order, and what the
// mixer hands to the audio node carries sound from the first key on, which
// is pressed before the page has seen any other gesture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  designToCss, desktopScreenshot, nodesWithTag, useBrowser, vocalino, withFreshPage,
} from './browser.mjs';

const env = useBrowser();

// Loudest sample handed to the audio node since the mark.
async function peakSince(page, mark) {
  return page.evaluate((m) => window.__peaks.slice(m).reduce((a, b) => Math.max(a, b), 0), mark);
}

// Headless Chromium lets any audio context run; a phone's browser starts
// one only after a user gesture. The page is given that rule: a context
// made before the first activation starts suspended, and resume() does
// nothing until the user has touched or typed.
async function gestureRule(page) {
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        if (!navigator.userActivation.hasBeenActive) super.suspend();
      }
      resume() {
        return navigator.userActivation.hasBeenActive ? super.resume() : Promise.resolve();
      }
    };
  });
}

async function listen(page) {
  await page.evaluate(() => {
    window.__peaks = [];
    window.vocalino.module.onAudioBuffer = (left, right) => {
      let peak = 0;
      for (let i = 0; i < left.length; ++i) peak = Math.max(peak, Math.abs(left[i]), Math.abs(right[i]));
      window.__peaks.push(peak);
    };
  });
}

test('a phone\'s first tap is heard under the browser\'s gesture rule', async () => {
  const { tree } = desktopScreenshot('tap-frame', [], { frame: '1080x1920' });
  const phone = { width: 360, height: 640, scale: 3, touch: true, beforeLoad: gestureRule };
  await withFreshPage(env.browser, env.url('lang=en_US.UTF-8&sw=0'), phone, async (page) => {
    await listen(page);
    const [node] = nodesWithTag(tree, 991005);  // the 1 key
    const at = designToCss(tree, node.position, 3);
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForFunction(() => window.__peaks.some((p) => p > 0.05), { timeout: 5000 });
    assert.deepEqual(await page.evaluate(() => window.vocalino.plays.map((p) => p.file)),
      ['en_number_1.wav']);
  });
});

// The voice follows the system language on a first start.
for (const [voice, language] of [['en', 'en_US.UTF-8'], ['zh', 'zh_CN.UTF-8']]) {
  test(`1050 speak in ${voice} plays the clips vocalino speak lists, through the audio node`, async () => {
    const expected = JSON.parse(vocalino(['speak', '--voice', voice, '--json', '1050'])).clips;
    const url = env.url(`frame=640x960&lang=${language}&sw=0`);
    await withFreshPage(env.browser, url, { beforeLoad: gestureRule }, async (page) => {
      await listen(page);
      await page.keyboard.press('1');
      // The first key, the page's first gesture, is heard.
      await page.waitForFunction(() => window.__peaks.some((p) => p > 0.05), { timeout: 5000 });
      for (const key of ['0', '5', '0']) await page.keyboard.press(key);
      const before = await page.evaluate(() => window.vocalino.plays.length);
      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.vocalino.display().speaking, { timeout: 5000 });
      const mark = await page.evaluate(() => window.__peaks.length);
      await page.waitForFunction(() => !window.vocalino.display().speaking, { timeout: 15000 });
      const plays = await page.evaluate((n) => window.vocalino.plays.slice(n).map((p) => p.file), before);
      assert.deepEqual(plays, expected);
      assert.ok(await peakSince(page, mark) > 0.05, 'the phrase reached the audio node');
    });
  });
}
