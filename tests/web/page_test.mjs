// The game's page in headless Chromium, as a player meets it: the sound question's box drawn in
// the canvas, a click on "Ja" answering it (and starting the sound), the intro and the title
// (the title's picture as the native runner captured it), "Spiel starten" starting a game, shots
// scoring, a switch to another tab and back, and after "Beenden" the page that says the game has
// ended. The record in the browser's storage: the game's score kept whenever the page goes away
// (pagehide, hidden behind another tab, left for another page); full screen asked for at a later
// visit only where the record holds the player's choice of it; two tabs that keep one record,
// the later writer having read it before the other's higher score came. Every wait polls what
// the page shows or stores, bounded generously (a slow, busy machine passes; a stuck page fails
// with the step it was at). Exit status 0 on success, 1 on a failure, 77 when Chromium cannot
// start here.
// Usage: node page_test.mjs WEB_FOLDER NATIVE_CAPTURES OUT
// NATIVE_CAPTURES holds the native runner's title.png (the title, pointer at 0 0) and play.png
// (a game just started), made by tests/web/run.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { serve } from './serve.mjs';
import { startBrowser } from './browser.mjs';

const [webFolder, capturesFolder, out] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(out, { recursive: true });
const Patience = 300000; // ms: a wait fails when what it waits for has not come by then
const Width = 800;
const Height = 600;
const started = Date.now();
const log = (text) => console.log(`${String(Date.now() - started).padStart(7)} ms  ${text}`);

// The RGB pixels of one of our captures (8-bit RGB, unfiltered rows, one IDAT stream).
function capturePixels(path) {
  const file = readFileSync(path);
  const chunks = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(file.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(chunks));
  const rgb = new Uint8Array(Width * Height * 3);
  for (let y = 0; y < Height; ++y)
    rows.copy(rgb, y * Width * 3, y * (Width * 3 + 1) + 1, (y + 1) * (Width * 3 + 1));
  return rgb;
}

const title = capturePixels(join(capturesFolder, 'title.png'));
const play = capturePixels(join(capturesFolder, 'play.png'));

// The share of the page's last frame (RGBA) that equals the capture (RGB), within a region.
function share(rgba, rgb, [x0, y0, x1, y1] = [0, 0, Width, Height]) {
  if (!rgba) return 0;
  let same = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = y * Width + x;
      if (rgba[4 * i] === rgb[3 * i] && rgba[4 * i + 1] === rgb[3 * i + 1] &&
          rgba[4 * i + 2] === rgb[3 * i + 2]) ++same;
    }
  return same / ((x1 - x0) * (y1 - y0));
}

// A frame of the page (RGBA) as RGB, to compare later frames with as with the captures.
function rgbOf(rgba) {
  const rgb = new Uint8Array(Width * Height * 3);
  for (let i = 0; i < Width * Height; ++i) rgb.set(rgba.subarray(4 * i, 4 * i + 3), 3 * i);
  return rgb;
}

const session = await startBrowser();
if (!session) process.exit(77);
const site = await serve(webFolder);
const problems = [];
const RecordKey = 'sternensturm/record';
// Set before any script of the page: how often it asks for full screen, and how many of the
// storage's events from other tabs came (held back from the page with hold).
const watchPage = (hold) => {
  window.fullScreenAsks = 0;
  const ask = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (...options) {
    window.fullScreenAsks += 1;
    return ask.apply(this, options);
  };
  window.storageEvents = 0;
  window.addEventListener('storage', (event) => {
    window.storageEvents += 1;
    if (hold) event.stopImmediatePropagation();
  }, true);
};
async function openPage(context = session.browser, { hold = false, record } = {}) {
  const opened = await context.newPage();
  await opened.setViewport({ width: Width, height: Height, deviceScaleFactor: 1 });
  opened.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  opened.on('console', (message) => {
    // The boxes are logged on standard error, which the page writes as console errors.
    if (message.type() === 'error' && !message.text().startsWith('message box: '))
      problems.push(`console error: ${message.text()}`);
  });
  await opened.evaluateOnNewDocument(watchPage, hold);
  if (record !== undefined)
    await opened.evaluateOnNewDocument((key, text) => localStorage.setItem(key, text), RecordKey, record);
  return opened;
}
const page = await openPage();
const stored = (on = page) => on.evaluate((key) => localStorage.getItem(key), RecordKey);
const storedScore = async (on = page) => Number(/^highscore (\d+)$/m.exec(await stored(on) ?? '')?.[1] ?? 0);

let step = 'loading the page';
async function fail(why) {
  console.log(`FAIL after ${Date.now() - started} ms at "${step}": ${why}`);
  for (const problem of problems.slice(0, 10)) console.log(`  ${problem}`);
  try {
    await page.screenshot({ path: join(out, 'failure.png') });
    console.log(`last screenshot: ${join(out, 'failure.png')}`);
  } catch {}
  await session.close();
  await site.close();
  process.exit(1);
}
async function until(what, test, on = page) {
  step = what;
  const since = Date.now();
  for (;;) {
    const state = await on.evaluate(() => window.sternensturm?.state);
    if (state === 'error') await fail(`the page reports an error: ${await on.evaluate(() => document.body.innerText)}`);
    if (await test()) return;
    if (Date.now() - since > Patience) await fail(`no ${what} within ${Patience / 1000} s`);
    await new Promise((done) => setTimeout(done, 100));
  }
}
// The page's last frame, carried over as base64 (an array of numbers would be 2 MB of JSON).
const picture = async (on = page) => {
  const data = await on.evaluate(() => {
    const p = window.sternensturm?.picture?.();
    if (!p) return null;
    let text = '';
    for (let at = 0; at < p.length; at += 0x8000)
      text += String.fromCharCode.apply(null, p.subarray(at, at + 0x8000));
    return btoa(text);
  });
  return data ? new Uint8Array(Buffer.from(data, 'base64')) : null;
};
const frames = (on = page) => on.evaluate(() => window.sternensturm?.frames ?? 0);
const boxes = () => page.evaluate(() => window.sternensturm?.boxes ?? []);
// A point of the game's picture as a place in the page: the picture fills the canvas's box.
async function pointOf(x, y, on = page) {
  const box = await on.$eval('#screen', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / Width, box.height / Height);
  const left = box.left + (box.width - Width * scale) / 2;
  const top = box.top + (box.height - Height * scale) / 2;
  return { x: left + (x + 0.5) * scale, y: top + (y + 0.5) * scale };
}
async function click(x, y, on = page) {
  const at = await pointOf(x, y, on);
  await on.mouse.move(at.x, at.y);
  await on.mouse.down();
  await new Promise((done) => setTimeout(done, 150));
  await on.mouse.up();
}
// Shots until the score's digits change from those of since (a frame of the page, or the native
// play's zeros): the ship follows the pointer; shots go up while the left button is held,
// sweeping under the wave.
const scoreArea = [0, 0, 240, 48];
let sweep = 0;
async function scoreMore(on = page, since = play) {
  step = 'a shot that scores';
  const began = Date.now();
  for (;;) {
    const pixels = await picture(on);
    if (share(pixels, since, scoreArea) < 0.96 && share(pixels, play, [300, 0, 800, 48]) > 0.5)
      return;
    if (Date.now() - began > Patience) await fail(`no score within ${Patience / 1000} s`);
    const x = 100 + ((sweep++ * 37) % 600);
    await click(x, 500, on);
  }
}
// Waits until the record holds a high score above below; that score.
async function keptAbove(below, what, on = page) {
  await until(what, async () => (await storedScore(on)) > below, on);
  return storedScore(on);
}
// A frame drawn wholly after the score was kept: a frame shows the score its pass began with, so
// the next change of its digits is a score above the one kept.
async function shownAfterKeeping(on = page) {
  const kept = await frames(on);
  await until('a frame after the score was kept', async () => (await frames(on)) > kept + 1, on);
  return rgbOf(await picture(on));
}
// A page loaded up to the sound question: the program has read the record by then.
async function toSoundQuestion(on, what) {
  await on.goto(site.url + 'index.html?pointer=absolute');
  await until(`the sound question (${what})`,
    () => on.evaluate(() => window.sternensturm?.box?.caption === 'Soundkarte gefunden'), on);
}

// 1. The box, then "Ja". The absolute pointer: the page's position is the game's pointer.
await page.goto(site.url + 'index.html?pointer=absolute');
await until('the sound question in the canvas',
  () => page.evaluate(() => window.sternensturm?.box?.caption === 'Soundkarte gefunden'));
const firstPicture = await page.evaluate(() => window.sternensturm.firstPictureMs);
await page.screenshot({ path: join(out, '01-box.png') });
const yes = await page.evaluate(() =>
  window.sternensturm.box.buttons.find((button) => button.label === 'Ja'));
if (!yes) await fail('the box has no "Ja"');
await page.mouse.move(yes.x + yes.width / 2, yes.y + yes.height / 2);
await page.mouse.down();
await new Promise((done) => setTimeout(done, 150));
await page.mouse.up();
await until('the answer Ja', async () =>
  (await boxes()).includes('message box: "Soundkarte gefunden" "Sound aktivieren ?" -> 6'));
log(`the box shown ${firstPicture?.toFixed?.(0)} ms after the load, answered Ja`);
await until('the sound started by that click',
  () => page.evaluate(() => window.sternensturm.audioState() === 'running'));
log('sound: running');
const corner = await pointOf(0, 0);
await page.mouse.move(corner.x, corner.y); // the pointer where the native title has it

// 2. The intro, then the title as the native runner showed it (the pointer still at 0 0).
await until('the title, as the native runner captured it',
  async () => share(await picture(), title) >= 0.95);
await page.screenshot({ path: join(out, '02-title.png') });
log(`title: ${(share(await picture(), title) * 100).toFixed(1)} % of its pixels as native`);

// 3. "Spiel starten", then play.
await click(400, 245);
await until('play after "Spiel starten"', async () => share(await picture(), play) >= 0.5);
log('play');

// 4. Shots until one scores: the score's digits change from the native play's zeros.
await scoreMore();
await page.screenshot({ path: join(out, '03-scored.png') });
log('a shot scored');

// The page may be closed without another turn of the game: the score is kept at pagehide.
if (await stored() !== null) await fail(`a record before any was kept: ${JSON.stringify(await stored())}`);
await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
let kept = await keptAbove(0, 'the score kept at pagehide');
log(`pagehide: the record holds the score, ${kept}`);

// 5. Another tab in front and back: the game stops showing frames while away and goes on after,
// and the score it had reached when it went is kept.
await scoreMore(page, await shownAfterKeeping());
const other = await session.browser.newPage();
await other.bringToFront();
await until('the switch away', () => page.evaluate(() => document.visibilityState === 'hidden'));
kept = await keptAbove(kept, 'the score kept when the page was hidden');
await new Promise((done) => setTimeout(done, 500));
await page.bringToFront();
await other.close();
const before = await frames();
await until('frames after the switch back', async () => (await frames()) > before + 30);
await until('play again after the switch back', async () => share(await picture(), play, [300, 0, 800, 48]) > 0.5);
log(`switched away and back; the record holds the score, ${kept}`);
const back = await shownAfterKeeping();

// 6. A fresh start, which leaves the game that scored more: its score is kept. The record holds
// a high score but no window choice, so the first key asks for no full screen. Then "Beenden"
// from the title: the page says that the game has ended.
await scoreMore(page, back);
await page.goto(site.url + 'index.html?pointer=absolute');
kept = await keptAbove(kept, 'the score kept when the page was left');
await until('the sound question again',
  () => page.evaluate(() => window.sternensturm?.box?.caption === 'Soundkarte gefunden'));
await page.keyboard.press('n');
if (await page.evaluate(() => window.fullScreenAsks) !== 0)
  await fail(`full screen asked for with the record ${JSON.stringify(await stored())}`);
log(`left for a fresh start: the record holds the score, ${kept}; no full screen asked for`);
await until('the title again', async () => share(await picture(), title) >= 0.95);
await click(400, 455);
await until('the ended page', () => page.evaluate(() => window.sternensturm?.state === 'ended'));
const restart = await page.$eval('#restart', (link) => link.textContent.trim()).catch(() => null);
if (restart !== 'Neu starten') await fail(`the ended page has no "Neu starten" link (${restart})`);
await page.screenshot({ path: join(out, '04-ended.png') });
log('Beenden: the page says the game has ended, with "Neu starten"');

// 7. A later visit asks for full screen at the first key only where the record holds the
// player's choice of it; the default that came with a high score is no choice.
const visits = [
  { what: 'no record', record: undefined, asks: 0 },
  { what: 'a high score alone', record: 'highscore 40\n', asks: 0 },
  { what: 'the choice of a window', record: 'highscore 40\nwindow window\n', asks: 0 },
  { what: 'the choice of full screen', record: 'highscore 40\nwindow fullscreen\n', asks: 1 },
];
for (const visit of visits) {
  const context = await session.browser.createBrowserContext();
  const visitor = await openPage(context, { record: visit.record });
  await visitor.goto(site.url + 'index.html?pointer=absolute');
  await until(`the sound question with ${visit.what}`,
    () => visitor.evaluate(() => window.sternensturm?.box?.caption === 'Soundkarte gefunden'), visitor);
  await visitor.keyboard.press('n');
  const asks = await visitor.evaluate(() => window.fullScreenAsks);
  if (asks !== visit.asks) await fail(`with ${visit.what}: ${asks} full-screen requests, not ${visit.asks}`);
  await context.close();
}
log(`a later visit: full screen asked for only where the player chose it (${visits.length} records)`);

// 8. Two tabs keep one record. B reads none at its start; A then scores and keeps its score,
// hidden behind B; B, which read before A wrote, writes its record (the player's choice of full
// screen, F11, at B's sound question) with the high score it read. The higher score stays, and
// the choice is B's, whether B has heard of A's write (the storage's event) or not yet (held
// back here).
for (const hold of [true, false]) {
  const what = hold ? 'B not told of A\'s write' : 'B told of A\'s write';
  const context = await session.browser.createBrowserContext();
  const b = await openPage(context, { hold });
  await toSoundQuestion(b, what);
  const a = await openPage(context);
  await toSoundQuestion(a, what);
  await a.keyboard.press('n');
  await until(`the title in A (${what})`, async () => share(await picture(a), title) >= 0.95, a);
  await click(400, 245, a);
  await until(`play in A (${what})`, async () => share(await picture(a), play) >= 0.5, a);
  await scoreMore(a);
  await b.bringToFront();
  await until(`A hidden (${what})`, () => a.evaluate(() => document.visibilityState === 'hidden'), a);
  const high = await keptAbove(0, `A's score kept (${what})`, a);
  await until(`the storage's event in B (${what})`, () => b.evaluate(() => window.storageEvents > 0), b);
  await b.keyboard.press('F11');
  await until(`B's record written (${what})`, async () => /window/.test(await stored(b) ?? ''), b);
  const text = await stored(b);
  if (text !== `highscore ${high}\nwindow fullscreen\n`)
    await fail(`with ${what}: the record is ${JSON.stringify(text)}, not A's ${high} with B's choice`);
  await context.close();
}
log('two tabs: the later writer keeps the other\'s higher score');

if (problems.length) await fail(problems.join('; '));
writeFileSync(join(out, 'figures.txt'), `first picture ${firstPicture} ms\n`);
await session.close();
await site.close();
console.log(`page: passed in ${Date.now() - started} ms; screenshots in ${out}`);
