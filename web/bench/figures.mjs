// The web edition's figures, measured in one run on this machine against
// the built site (tools/web.sh first):
//   node web/bench/figures.mjs
// navigation to first frame (cold: nothing cached; warm: the service
// worker's cache), bytes transferred on a first visit (compressed, as
// tools/web.sh serve sends them), the wasm's size, the page's memory, its
// CPU time over 10 s idle, and key press to the first sample of its clip.
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { launch, site, startServer } from '../tests/browser.mjs';

const server = await startServer();
const browser = await launch();
const out = {};

async function firstFrame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.vocalino && window.vocalino.firstFrameAt > 0, { timeout: 30000 });
  // performance.now() counts from the navigation's start.
  return page.evaluate(() => window.vocalino.firstFrameAt);
}

function rendererProcess(info) {
  return info.processInfo.filter((p) => p.type === 'renderer');
}

try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2 });
  const url = `${server.url}?lang=en_US.UTF-8`;
  const sentBefore = server.sent();
  out.firstFrameColdMs = await firstFrame(page, url);
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  await new Promise((r) => setTimeout(r, 1000));
  out.firstVisitBytes = server.sent() - sentBefore;
  const warm = [];
  for (let i = 0; i < 5; ++i) warm.push(await firstFrame(page, url));
  warm.sort((a, b) => a - b);
  out.firstFrameWarmMs = warm[2];
  out.wasmBytes = statSync(join(site, 'vocalino.wasm')).size;
  out.wasmGzipBytes = statSync(join(site, 'vocalino.wasm.gz')).size;

  // Key press to the first sample of its clip at the audio node.
  await page.evaluate(() => {
    window.__keyAt = 0;
    window.__soundAt = 0;
    window.addEventListener('keydown', () => { window.__keyAt = performance.now(); }, true);
    window.vocalino.module.onAudioBuffer = (left) => {
      if (!window.__keyAt || window.__soundAt) return;
      for (let i = 0; i < left.length; ++i) {
        if (Math.abs(left[i]) > 0.01) {
          window.__soundAt = performance.now();
          window.__soundOffset = i;
          return;
        }
      }
    };
  });
  const latencies = [];
  for (let i = 0; i < 5; ++i) {
    await page.evaluate(() => { window.__keyAt = 0; window.__soundAt = 0; });
    await page.keyboard.press(String(i + 3));
    await page.waitForFunction(() => window.__soundAt > 0, { timeout: 5000 });
    latencies.push(await page.evaluate(() => {
      const audio = window.vocalino.module.vocalinoAudio.context;
      // Mixed in this callback; heard one buffer and the output's latency later.
      const buffer = 512 / audio.sampleRate * 1000;
      const output = ((audio.baseLatency || 0) + (audio.outputLatency || 0)) * 1000;
      return { mixedMs: window.__soundAt - window.__keyAt, heardMs: window.__soundAt - window.__keyAt + buffer + output };
    }));
    await new Promise((r) => setTimeout(r, 1500));  // the context goes to sleep between keys
  }
  latencies.sort((a, b) => a.heardMs - b.heardMs);
  out.keyToFirstSample = latencies[2];

  // Idle: 10 s after the last key's clip and the audio's sleep.
  const browserSession = await browser.target().createCDPSession();
  await new Promise((r) => setTimeout(r, 2000));
  const cpu0 = rendererProcess(await browserSession.send('SystemInfo.getProcessInfo'));
  const frames0 = await page.evaluate(() => window.vocalino.framesDrawn);
  await new Promise((r) => setTimeout(r, 10000));
  const cpu1 = rendererProcess(await browserSession.send('SystemInfo.getProcessInfo'));
  const frames1 = await page.evaluate(() => window.vocalino.framesDrawn);
  const total = (list) => list.reduce((s, p) => s + p.cpuTime, 0);
  out.idleCpuSecondsOver10s = Number((total(cpu1) - total(cpu0)).toFixed(4));
  out.idleFramesOver10s = frames1 - frames0;

  // Memory: the wasm heap, the JavaScript heap and the renderer's resident set.
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metrics = Object.fromEntries((await session.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  out.wasmHeapBytes = await page.evaluate(() => window.vocalino.module.HEAPU8.length);
  out.jsHeapUsedBytes = metrics.JSHeapUsedSize;
  const rss = cpu1.map((p) => {
    try {
      return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${p.id}/status`, 'utf8'))[1]) * 1024;
    } catch {
      return 0;
    }
  });
  // The largest renderer is the page's (the others are blank tabs).
  out.rendererRssBytes = Math.max(...rss);
  await context.close();
} finally {
  await browser.close();
  server.stop();
}
console.log(JSON.stringify(out, null, 2));
