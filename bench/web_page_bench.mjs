// The web build in headless Chromium against the native build: a busy frame of play (the
// busy-frame program, built both ways: the median of its 400 frames, three runs each by turns)
// and, when the game's page is there, how long after the page's load its first picture (the
// sound question's box) is shown. Prints the figures with their targets: the frame at most 3
// times the native one, the first picture within 2 s.
// Usage: node bench/web_page_bench.mjs NATIVE_BUSY_FRAME PACK_FOLDER WEB_BENCH_FOLDER [WEB_FOLDER]
import { execFileSync } from 'node:child_process';
import { writeFileSync, existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { serve } from '../tests/web/serve.mjs';
import { startBrowser } from '../tests/web/browser.mjs';

const [nativeProgram, packFolder, benchFolder, webFolder] = process.argv.slice(2).map((p) => resolve(p));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const busyMicros = (text) => {
  const found = /busy frame: ([0-9.]+) us/.exec(text);
  if (!found) throw new Error(`no busy frame in: ${text}`);
  return Number(found[1]);
};

writeFileSync(join(benchFolder, 'busy-frame.html'),
  '<!doctype html><meta charset="utf-8"><title>busy frame</title><script src="busy-frame.js"></script>\n');
const session = await startBrowser();
if (!session) process.exit(77);
const site = await serve(benchFolder);
const native = [];
const web = [];
try {
  for (let run = 0; run < 3; ++run) {
    native.push(busyMicros(execFileSync(nativeProgram, { cwd: packFolder, encoding: 'utf8' })));
    const page = await session.browser.newPage();
    const line = new Promise((done) => page.on('console', (m) => {
      if (m.text().startsWith('busy frame:')) done(m.text());
    }));
    await page.goto(site.url + 'busy-frame.html');
    web.push(busyMicros(await line));
    await page.close();
  }
  const n = median(native);
  const w = median(web);
  console.log(`busy frame: native ${n.toFixed(1)} us, in Chromium ${w.toFixed(1)} us, ` +
              `ratio ${(w / n).toFixed(2)} (target <= 3)`);

  if (webFolder && existsSync(join(webFolder, 'index.html'))) {
    const game = await serve(webFolder);
    const times = [];
    for (let run = 0; run < 3; ++run) {
      const page = await session.browser.newPage();
      await page.goto(game.url + 'index.html');
      await page.waitForFunction(() => window.sternensturm?.firstPictureMs != null,
                                 { timeout: 120000, polling: 20 });
      times.push(await page.evaluate(() => window.sternensturm.firstPictureMs));
      await page.close();
    }
    await game.close();
    console.log(`first picture (the box) after the page's load: ${median(times).toFixed(0)} ms ` +
                `(of ${times.map((t) => t.toFixed(0)).join(', ')}; target <= 2000)`);
  }
} finally {
  await site.close();
  await session.close();
}
