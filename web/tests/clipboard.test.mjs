// The page's clipboard keeps the window's rules: Ctrl+C and Ctrl+Insert
// copy the number shown without group separators, and nothing in the error
// state; Ctrl+V and Shift+Insert type a pasted number as keys, replacing a
// number being typed, and refuse anything else with the error sound; over a
// panel they are not the calculator's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { WINDOW, useBrowser, withFreshPage } from './browser.mjs';

const env = useBrowser();

const COPY = { 'Ctrl+C': ['Control', 'KeyC'], 'Ctrl+Insert': ['Control', 'Insert'] };
const PASTE = { 'Ctrl+V': ['Control', 'KeyV'], 'Shift+Insert': ['Shift', 'Insert'] };

async function chord(page, [modifier, key]) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// A page whose clipboard the test may read and fill, as a user's other
// programs would.
async function withClipboardPage(body) {
  await withFreshPage(env.browser, env.url(WINDOW), async (page, context) => {
    await context.overridePermissions(env.server.url.replace(/\/$/, ''),
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const clipboard = {
      read: () => page.evaluate(() => navigator.clipboard.readText()),
      write: (text) => page.evaluate((t) => navigator.clipboard.writeText(t), text),
    };
    await body(page, clipboard);
  });
}

const display = (page) => page.evaluate(() => window.vocalino.display());
const playsSince = (page, n) => page.evaluate((m) => window.vocalino.plays.slice(m).map((p) => p.file), n);
const playCount = (page) => page.evaluate(() => window.vocalino.plays.length);

async function typeKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
}

test('the copy keys copy the number shown without separators, and nothing in the error state', async () => {
  await withClipboardPage(async (page, clipboard) => {
    for (const [name, keys] of Object.entries(COPY)) {
      await page.keyboard.press('Delete');
      await page.keyboard.press('Delete');
      await typeKeys(page, [...'1234567.5']);
      assert.equal((await display(page)).number, '1,234,567.5');
      await clipboard.write('before');
      await chord(page, keys);
      assert.equal(await clipboard.read(), '1234567.5', name);
      // 5/0: no number to copy; the clipboard keeps its text, and the
      // refusal is heard.
      await typeKeys(page, ['/', '0', 'Enter']);
      assert.equal((await display(page)).line, 'ERROR');
      await clipboard.write('kept');
      const before = await playCount(page);
      await chord(page, keys);
      assert.equal(await clipboard.read(), 'kept', `${name} in the error state`);
      assert.deepEqual(await playsSince(page, before), ['error.wav'], name);
    }
  });
});

test('the paste keys type a number of its own, and refuse anything else', async () => {
  const cases = [
    // Not 734: the number being typed is replaced.
    { typed: ['7'], pasted: '34', number: '34' },
    { typed: [], pasted: ' -12.5\n', number: '-12.5' },
    // After an operator it is the second operand.
    { typed: ['7', '+'], pasted: '0.25', number: '0.25', line: '+', equals: '7.25' },
    { typed: ['7'], pasted: 'twelve', number: '7', refused: true },
    { typed: ['7'], pasted: '1,234', number: '7', refused: true },
    { typed: ['7'], pasted: '1.2.3', number: '7', refused: true },
  ];
  await withClipboardPage(async (page, clipboard) => {
    for (const [name, keys] of Object.entries(PASTE)) {
      for (const c of cases) {
        const what = `${name} of ${JSON.stringify(c.pasted)}`;
        await page.keyboard.press('Delete');
        await page.keyboard.press('Delete');
        await typeKeys(page, c.typed);
        await clipboard.write(c.pasted);
        const before = await playCount(page);
        await chord(page, keys);
        const d = await display(page);
        assert.equal(d.number, c.number, what);
        if (c.line) assert.equal(d.line, c.line, what);
        const plays = await playsSince(page, before);
        if (c.refused) assert.deepEqual(plays, ['error.wav'], what);
        else assert.ok(!plays.includes('error.wav'), `${what}: ${plays}`);
        if (c.equals) {
          await page.keyboard.press('Enter');
          assert.equal((await display(page)).number, c.equals, what);
        }
      }
    }
  });
});

test('over a panel the clipboard keys are not the calculator\'s', async () => {
  await withClipboardPage(async (page, clipboard) => {
    await page.keyboard.press('7');
    await page.keyboard.press('F2');
    await clipboard.write('42');
    const before = await playCount(page);
    await chord(page, PASTE['Ctrl+V']);
    await chord(page, COPY['Ctrl+C']);
    assert.equal(await clipboard.read(), '42');
    const d = await display(page);
    assert.equal(d.panel, 'settings');
    assert.deepEqual(await playsSince(page, before), []);
    await page.keyboard.press('F2');
    await page.waitForFunction(() => window.vocalino.display().panel === 'none');
    assert.equal((await display(page)).number, '7');
  });
});
