// Touch, mouse and keyboard reach the app as in the window: clicks at the
// keys' centres and typed keys give the display `vocalino keys` gives; a
// phone-sized touch viewport shows every key and takes taps; Esc is the
// back key with the exit flow, and closes an open panel first.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  desktopScreenshot, designToCss, frameErrors, freshPage, keepFrame, launch,
  nodesWithTag, startServer, vocalino,
} from './browser.mjs';

const TAGS = { speak: 991001, C: 991002, del: 991003, '.': 991014, neg: 991015, '+': 991016,
  '-': 991017, '*': 991018, '/': 991019, '=': 991020, MC: 991021, MR: 991022, 'M+': 991023,
  'M-': 991024 };
for (let d = 0; d <= 9; ++d) TAGS[String(d)] = 991004 + d;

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
      const { context, page } = await freshPage(browser, `${server.url}?frame=640x960&lang=en_US.UTF-8&sw=0`);
      try {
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
      } finally {
        await context.close();
      }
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

test('a 360x640 phone viewport shows every key inside it and takes taps', async () => {
  const viewport = { width: 360, height: 640, scale: 3, touch: true };
  const { context, page } = await freshPage(browser, `${server.url}?lang=en_US.UTF-8&sw=0`, viewport);
  try {
    const frame = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, css: [r.left, r.top, r.width, r.height] };
    });
    assert.deepEqual([frame.width, frame.height], [1080, 1920]);
    assert.deepEqual(frame.css, [0, 0, 360, 640]);
    const { png, tree } = desktopScreenshot('phone', [], { frame: '1080x1920' });
    for (const tag of Object.values(TAGS)) {
      const [node] = nodesWithTag(tree, tag);
      assert.ok(node, `key ${tag} is on the screen`);
      const [w, h] = node.size;
      const low = designToCss(tree, [node.position[0] - w / 2, node.position[1] - h / 2], 3);
      const high = designToCss(tree, [node.position[0] + w / 2, node.position[1] + h / 2], 3);
      for (const p of [low, high]) {
        assert.ok(p.x >= 0 && p.x <= 360 && p.y >= 0 && p.y <= 640, `key ${tag} at ${JSON.stringify(p)}`);
      }
    }
    // And the page draws them where the window does.
    await keepFrame(page, 'phone');
    const [errors] = await frameErrors(page, 'phone', [png], [0, 0, 1080, 1920]);
    assert.ok(errors.whole <= 0.03, `phone frame error ${errors.whole}`);
    for (const key of ['4', '2']) {
      const [node] = nodesWithTag(tree, TAGS[key]);
      const at = designToCss(tree, node.position, 3);
      await page.touchscreen.tap(at.x, at.y);
    }
    assert.equal((await page.evaluate(() => window.vocalino.display())).number, '42');
  } finally {
    await context.close();
  }
});

test('Esc on the main screen is the exit flow: a toast, then the page at rest', async () => {
  const { context, page } = await freshPage(browser, `${server.url}?frame=640x960&lang=en_US.UTF-8&sw=0`);
  try {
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
  } finally {
    await context.close();
  }
});
