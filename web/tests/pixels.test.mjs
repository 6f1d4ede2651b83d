// The page draws what the window draws: its canvas after the same keys, and
// with each panel open, against `vocalino screenshot` of the same tokens.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  desktopScreenshot, frameErrors, keepFrame, typeKey, useBrowser, withFreshPage,
} from './browser.mjs';

// The display's rectangle on the 640x960 frame (its dark panel), in frame
// pixels: x, y, width, height.
const DISPLAY = [8, 98, 624, 192];

// name, the screenshot's tokens, what the page is given.
const CASES = [
  { name: 'sum', tokens: ['12+3='], keys: ['1', '2', '+', '3', 'Enter'] },
  { name: 'third', tokens: ['1/3='], keys: ['1', '/', '3', 'Enter'] },
  { name: 'overflow', tokens: ['99999999*99999999='],
    keys: [...'99999999', '*', ...'99999999', 'Enter'] },
  { name: 'error', tokens: ['5/0='], keys: ['5', '/', '0', 'Enter'] },
  { name: 'settings', tokens: ['tap:296,452'], keys: ['F2'] },
  // The credits roll on the frame clock: both at the same time of it.
  { name: 'about', tokens: ['tap:26,452', 'wait:3'], keys: ['F1'], wait: 3 },
  // Chinese headings in the CJK web font, as the window draws them.
  { name: 'about-zh', tokens: ['tap:26,452', 'wait:8'], keys: ['F1'], wait: 8, language: 'zh_CN.UTF-8' },
];

const env = useBrowser();

test('the canvas matches the window\'s screenshot of the same keys and panels', async () => {
  const language = (c) => c.language || 'en_US.UTF-8';
  const references = CASES.map((c) => desktopScreenshot(c.name, c.tokens, { language: language(c) }).png);
  const address = (c) => env.url(`frame=640x960&lang=${language(c)}&sw=0&clock=manual`);
  await withFreshPage(env.browser, address(CASES[0]), async (page) => {
    for (const c of CASES) {
      // A fresh start each time: the voice follows the language when unset.
      await page.evaluate(() => localStorage.clear());
      await page.goto(address(c));
      await page.waitForFunction(() => window.vocalino && window.vocalino.framesDrawn > 0);
      for (const key of c.keys) await typeKey(page, key);
      if (c.wait) await page.evaluate((s) => window.vocalino.advance(s), c.wait - 1 / 60);
      await keepFrame(page, c.name);
      const errors = await frameErrors(page, c.name, references, DISPLAY);
      const own = errors[CASES.indexOf(c)];
      assert.ok(own.whole <= 0.03, `${c.name}: whole-frame error ${own.whole}`);
      assert.ok(own.rect <= 0.05, `${c.name}: display error ${own.rect}`);
      // Nearer its own screenshot than any other: the error alone cannot
      // tell "0" from "4321".
      errors.forEach((e, i) => {
        if (i === CASES.indexOf(c)) return;
        assert.ok(own.whole < e.whole, `${c.name} is as near to ${CASES[i].name}: ${own.whole} >= ${e.whole}`);
      });
    }
  });
});
