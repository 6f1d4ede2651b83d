// Touch, mouse and keyboard reach the app as in the window: clicks at the
// keys' centres and typed keys give the display `vocalino keys` gives; a
// phone-sized touch viewport shows every key and takes taps; Esc is the
// back key with the exit flow, and closes an open panel first.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  WINDOW, desktopScreenshot, designToCss, frameErrors, keepFrame, nodesWithTag, useBrowser,
  vocalino, withFreshPage,
} from './browser.mjs';

const TAGS = { speak: 991001, C: 991002, del: 991003, '.': 991014, neg: 991015, '+': 991016,
  '-': 991017, '*': 991018, '/': 991019, '=': 991020, MC: 991021, MR: 991022, 'M+': 991023,
  'M-': 991024 };
for (let d = 0; d <= 9; ++d) TAGS[String(d)] = 991004 + d;

const env = useBrowser();

// The display `vocalino keys` ends with for the tokens.
function desktopDisplay(tokens) {
  const lines = vocalino(['keys', '--voice', 'en', '--json', ...tokens]).trim().split('\n');
  const last = JSON.parse(lines[lines.length - 1]);
  return { number: last.display0, line: last.display1, memory: last.displayM };
}

function shown(d) {
  return { number: d.number, line: d.line, memory: d.memory };
}

test('clicks at the keys\' centres and typed keys give the display of vocalino keys', async () => {
  const { tree } = desktopScreenshot('keys', []);
  const sequences = [['12+3='], ['1/3='], ['7', 'neg', '*', '6', '=', 'M+', 'C', 'MR'], ['9.5', 'del', '=']];
  for (const tokens of sequences) {
    const expected = desktopDisplay(tokens);
    const presses = [];
    for (const token of tokens) {
      if (TAGS[token] !== undefined) presses.push(token);
      else presses.push(...token.split(''));
    }
    for (const mode of ['click', 'type']) {
      await withFreshPage(env.browser, env.url(WINDOW), async (page) => {
        for (const key of presses) {
          if (mode === 'type') {
            await pressKey(page, KEYBOARD[key] || key);
            continue;
          }
          const [node] = nodesWithTag(tree, TAGS[key]);
          const at = designToCss(tree, node.position, 2);
          await page.mouse.click(at.x, at.y);
        }
        assert.deepEqual(shown(await page.evaluate(() => window.vocalino.display())), expected,
          `${mode}: ${tokens.join(' ')}`);
      });
    }
  }
});

// The keyboard keys the README gives for the keys that type no character.
const KEYBOARD = { '=': 'Enter', neg: 'F9', C: 'Delete', del: 'Backspace', speak: 'Space',
  MC: 'Control+l', MR: 'Control+r', 'M+': 'Control+p', 'M-': 'Control+q' };

async function pressKey(page, key) {
  const [modifier, name] = key.includes('+') && key.length > 1 ? key.split('+') : [null, key];
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(name);
  if (modifier) await page.keyboard.up(modifier);
}

// A phone held upright gets its whole viewport as the frame; a desktop
// window (wider than high) gets the window's upright 2:3 frame, centred.
const VIEWPORTS = [
  { name: 'a 360x640 phone', viewport: { width: 360, height: 640, scale: 3, touch: true },
    frame: [1080, 1920], css: [0, 0, 360, 640] },
  { name: 'a 1280x720 desktop window', viewport: { width: 1280, height: 720, scale: 1 },
    frame: [480, 720], css: [400, 0, 480, 720] },
];

for (const v of VIEWPORTS) {
  test(`${v.name} shows every key inside the viewport, as the window draws it, and takes touches`, async () => {
    await withFreshPage(env.browser, env.url('lang=en_US.UTF-8&sw=0'), v.viewport, async (page) => {
      const frame = await page.evaluate(() => {
        const c = document.getElementById('screen');
        return [c.width, c.height];
      });
      assert.deepEqual(frame, v.frame);
      const [left, top, width, height] = v.css;
      const scale = v.viewport.scale;
      const { png, tree } = desktopScreenshot(`frame-${frame.join('x')}`, [], { frame: frame.join('x') });
      const toPage = (p) => {
        const at = designToCss(tree, p, scale);
        return { x: at.x + left, y: at.y + top };
      };
      for (const tag of Object.values(TAGS)) {
        const [node] = nodesWithTag(tree, tag);
        assert.ok(node, `key ${tag} is on the screen`);
        const [w, h] = node.size;
        for (const corner of [[-w / 2, -h / 2], [w / 2, h / 2]]) {
          const p = toPage([node.position[0] + corner[0], node.position[1] + corner[1]]);
          assert.ok(p.x >= left && p.x <= left + width && p.y >= top && p.y <= top + height,
            `key ${tag} at ${JSON.stringify(p)}`);
        }
      }
      await keepFrame(page, 'viewport');
      const [errors] = await frameErrors(page, 'viewport', [png], [0, 0, frame[0], frame[1]]);
      assert.ok(errors.whole <= 0.03, `frame error ${errors.whole}`);
      for (const key of ['4', '2']) {
        const [node] = nodesWithTag(tree, TAGS[key]);
        const at = toPage(node.position);
        if (v.viewport.touch) await page.touchscreen.tap(at.x, at.y);
        else await page.mouse.click(at.x, at.y);
      }
      assert.equal((await page.evaluate(() => window.vocalino.display())).number, '42');
    });
  });
}

test('Esc on the main screen is the exit flow: a toast, then the page at rest', async () => {
  await withFreshPage(env.browser, env.url(WINDOW), async (page) => {
    await page.keyboard.press('5');
    await page.keyboard.press('Escape');
    const toast = await page.evaluate(() => ({
      texts: window.vocalino.toasts, hidden: document.getElementById('toast').hidden,
    }));
    assert.equal(toast.texts.length, 1);
    assert.ok(toast.texts[0].length > 0);
    assert.equal(toast.hidden, false);
    await page.keyboard.press('Escape');
    const rest = await page.evaluate(() => ({
      exited: window.vocalino.exited,
      canvas: document.getElementById('screen').hidden,
      resting: document.getElementById('resting').hidden,
    }));
    assert.deepEqual(rest, { exited: true, canvas: true, resting: false });
    // Nothing was closed: the page opens the calculator again, as it was.
    await page.click('#reopen');
    await page.keyboard.press('1');
    assert.equal((await page.evaluate(() => window.vocalino.display())).number, '51');
  });
});

// The panel shown, once the frame that removes a closed one has run.
async function panelAfterFrames(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return (await page.evaluate(() => window.vocalino.display())).panel;
}

// Esc and the browser's back are the same back key: over a panel it
// closes the panel, and only on the bare main screen starts the exit flow.
for (const [how, back] of [
  ['Esc', (page) => page.keyboard.press('Escape')],
  ['the browser\'s back', (page) => page.goBack()],
]) {
  test(`${how} closes an open panel first, with no toast; then it is the exit flow`, async () => {
    await withFreshPage(env.browser, env.url(WINDOW), async (page) => {
      const address = page.url();
      for (const [open, panel] of [['F2', 'settings'], ['F1', 'about']]) {
        await page.keyboard.press(open);
        assert.equal(await panelAfterFrames(page), panel);
        await back(page);
        assert.equal(await panelAfterFrames(page), 'none', `${how} over the ${panel} panel`);
        assert.deepEqual(await page.evaluate(() => window.vocalino.toasts), [], `${how} over the ${panel} panel`);
        assert.equal(await page.evaluate(() => window.vocalino.exited), false);
      }
      // The calculator takes keys again, and the next back is the back key.
      await page.keyboard.press('8');
      assert.equal((await page.evaluate(() => window.vocalino.display())).number, '8');
      await back(page);
      await page.waitForFunction(() => window.vocalino.toasts.length === 1, { timeout: 5000 });
      assert.equal(page.url(), address, 'still on the page');
    });
  });
}
