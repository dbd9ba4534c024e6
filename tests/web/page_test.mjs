// SPDX-License-Identifier: GPL-3.0-or-later
// The web page (build/web) in a real Chromium: served by python3's static
// file server on 127.0.0.1, opened headless with touch, driven by keys and
// touches, reloaded. What the game holds is read from its preferences image,
// which the page writes on demand as it does when it is hidden.
//
//   QUIB_WEB_DIR   the page's folder (default: build/web)
//   QUIB_CHROMIUM  the browser (default: chromium or chromium-browser on PATH)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { findChromium, serve } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const WEB_DIR = process.env.QUIB_WEB_DIR || path.resolve(here, '../../build/web');

// GameRecord offsets and button bits the checks read.
const REC = { size: 33700, ready: 0, stylusX: 140, stylusY: 142, stylusDown: 144, buttons: 148,
              intro: 162, menu: 164, play: 170, level: 228, playerX: 13410, mark: 33695 };
const PLAY_RUN = 5, PLAY_MENU = 107;
const INTRO_FIRST_PICTURE = 1, INTRO_FIRST_PAUSE = 3;
const BTN = { LEFT: 0x008, RIGHT: 0x010, ACTION: 0x020, JUMP: 0x040, KEY1: 0x080 };
const FRAME = { x: 40, y: 80, size: 160 };  // the game's frame on the 240 x 320 display
// on-screen buttons, display pixels (web/page.js)
const PAD = { left: [18, 280], right: [82, 280], jump: [204, 284], ok: [148, 257] };
const WAIT_MS = 15000;
const PLAIN_HOST = 'quib.test';

let server, context, page, origin;
const problems = [];  // console errors and uncaught exceptions of the page

async function openPage() {
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => window.Module && Module.quib && Module.quib.stats.ticks > 5, null,
                             { timeout: WAIT_MS });
}

// The game record as the program saves it (null while it is not waiting for
// a message, which passes at once).
async function record() {
  const handle = await page.waitForFunction(() => {
    if (!window.Module || !Module._SysWebSave || Module._SysWebSave() === 0) return null;
    return Array.from(FS.readFile('/quib/Quib-preferences.dat'));
  }, null, { timeout: WAIT_MS, polling: 50 });
  const bytes = Buffer.from(await handle.jsonValue());
  assert.equal(bytes.length, REC.size);
  return bytes;
}

// Waits until the record satisfies check; the last record.
async function recordUntil(check, what) {
  const end = Date.now() + WAIT_MS;
  let bytes;
  while (Date.now() < end) {
    bytes = await record();
    if (check(bytes)) return bytes;
    await page.waitForTimeout(80);
  }
  assert.fail('the game never had ' + what);
}

const word = (bytes, at) => bytes.readInt16LE(at);
const buttons = (bytes) => bytes.readUInt32LE(REC.buttons);

async function clientPoint([x, y]) {
  const r = await page.locator('#screen').boundingBox();
  return { x: r.x + ((x + 0.5) * r.width) / 240, y: r.y + ((y + 0.5) * r.height) / 320 };
}

// Real touches through the browser's input: points by id, held until ended
// (one session keeps the touches).
let cdp = null;
async function touch(type, points) {
  if (cdp === null) cdp = await context.newCDPSession(page);
  const touchPoints = [];
  for (const [id, at] of points) touchPoints.push({ id, ...(await clientPoint(at)) });
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}

// The preferences file as the page keeps it in IndexedDB; null when none.
function keptFile() {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('quib', 1);
    open.onsuccess = () => {
      const get = open.result.transaction('files').objectStore('files').get('Quib-preferences.dat');
      get.onsuccess = () => resolve(get.result ? Array.from(get.result) : null);
      get.onerror = () => reject(get.error);
    };
    open.onerror = () => reject(open.error);
  }));
}

// The page as hidden (another tab, the phone's home screen) or shown again.
function setHidden(hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const played = () => page.evaluate(() => Module.quib.audioInfo().played);

before(async () => {
  assert.ok(fs.existsSync(path.join(WEB_DIR, 'quib.wasm')), 'no page in ' + WEB_DIR + ' (./quib.sh web)');
  const started = await serve(WEB_DIR);
  server = started.child;
  origin = 'http://127.0.0.1:' + started.port;
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  // a name for the same server that is no secure context, as a phone on the
  // local network sees the page
  args.push('--host-resolver-rules=MAP ' + PLAIN_HOST + ' 127.0.0.1');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quib-chromium-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, hasTouch: true,
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 2,
  });
  page = context.pages()[0] || (await context.newPage());
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  page.on('pageerror', (e) => problems.push('exception: ' + e.message));
  await openPage();
});

after(async () => {
  if (context) await context.close();
  if (server) server.kill();
});

test('the program starts in the page from a static server, with the intro on its canvas', async (t) => {
  const s = await page.evaluate(() => ({ title: document.title, pad: Module.quib.padVisible(), view: Module.quib.view() }));
  assert.equal(s.title, 'Quib: or Smolderix (TROLK)');
  assert.equal(s.pad, true, 'the on-screen buttons show until a key is pressed');
  assert.equal(s.view, 'display', 'a touch screen shows the whole display');
  // the canvas fills the phone's width
  const box = await page.locator('#screen').boundingBox();
  assert.equal(Math.round(box.width), 360);
  // a first start: the controls card, and the game waits behind it
  assert.equal(await page.evaluate(() => Module.quib.stats.cards), 1);
  let rec = await record();
  assert.equal(rec[REC.ready], 1);
  assert.equal(rec[REC.mark], 1);
  assert.equal(word(rec, REC.intro), INTRO_FIRST_PICTURE, 'no tick before the card is put away');
  await page.waitForTimeout(400);
  assert.equal(word(await record(), REC.intro), INTRO_FIRST_PICTURE);
  // a tap puts it away; the tap is the card's, not the stylus's
  await touch('touchStart', [[1, [FRAME.x + 80, FRAME.y + 80]]]);
  await touch('touchEnd', []);
  rec = await recordUntil((r) => word(r, REC.intro) >= INTRO_FIRST_PAUSE, 'the intro under way');
  assert.equal(rec[REC.stylusDown], 0);
  await page.waitForFunction(() => Module.quib.stats.frames > 3, null, { timeout: WAIT_MS });
  // the canvas shows the frame bitmap exactly once the browser has drawn
  // (the page puts the presents into it then), and that is a picture
  const seen = await page.evaluate(({ x, y, size }) => new Promise((resolve) => requestAnimationFrame(() => {
    const c = document.getElementById('screen');
    const pixels = c.getContext('2d').getImageData(x, y, size, size).data;
    const frame = Module.quib.frame();
    const colours = new Set();
    let wrong = 0;
    for (let row = 0; row < size; row++) {
      for (let col = 0; col < size; col++) {
        const i = (row * size + col) * 4;
        const rgb = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
        colours.add(rgb);
        const at = frame.pixels + ((y + row) * frame.width + x + col) * 4;
        const want = (HEAPU8[at] << 16) | (HEAPU8[at + 1] << 8) | HEAPU8[at + 2];
        if (rgb !== want || HEAPU8[at + 3] !== 255) wrong++;
      }
    }
    const s = Module.quib.stats;
    resolve({ colours: colours.size, wrong, firstFrameMs: s.firstFrameMs, sinceNavigation: s.startMs + s.firstFrameMs });
  })), FRAME);
  assert.equal(seen.wrong, 0, 'canvas pixels that differ from the frame bitmap');
  assert.ok(seen.colours >= 8, 'the frame holds a picture, not ' + seen.colours + ' colours');
  t.diagnostic('first frame ' + Math.round(seen.sinceNavigation) + ' ms after the navigation, ' +
               Math.round(seen.firstFrameMs) + ' ms after the script started');
});

test('a key starts the audio at 22,050 Hz, hides the buttons and skips to the main menu', async () => {
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => {
    const a = Module.quib.audioInfo();
    return a && a.state === 'running' && a.played > 4096;
  }, null, { timeout: WAIT_MS });
  const audio = await page.evaluate(() => Module.quib.audioInfo());
  assert.equal(audio.rate, 22050);
  assert.equal(audio.kind, 'worklet');
  assert.equal(await page.evaluate(() => Module.quib.padVisible()), false);
  // the story's first picture holds a moment before a key skips it
  const atMenu = (r) => word(r, REC.intro) === 0 && word(r, REC.menu) !== 0;
  for (let i = 0; i < 20 && !atMenu(await record()); i++) {
    await page.waitForTimeout(400);
    if (!atMenu(await record())) await page.keyboard.press('Enter');
  }
  await recordUntil(atMenu, 'the main menu');
});

test('a tap on OK starts level 1, and a reload resumes it', async (t) => {
  // the menu takes keys once its wipe has run
  const playing = (r) => word(r, REC.play) !== 0;
  for (let i = 0; i < 20 && !playing(await record()); i++) {
    await touch('touchStart', [[1, PAD.ok]]);
    await touch('touchEnd', []);
    await page.waitForTimeout(400);
  }
  const started = await recordUntil(playing, 'play started');
  assert.equal(word(started, REC.menu), 0);
  assert.equal(word(started, REC.level), 1);
  const s = await page.evaluate(() => Module.quib.stats);
  t.diagnostic(s.ticks + ' ticks took ' + (s.tickTotalMs / Math.max(1, s.ticks)).toFixed(2) + ' ms on average, ' +
               s.tickMaxMs.toFixed(1) + ' ms at most');
  await page.reload();  // the page hides and saves on its way out
  await page.waitForFunction(() => window.Module && Module.quib && Module.quib.stats.ticks > 5, null,
                             { timeout: WAIT_MS });
  assert.equal(await page.evaluate(() => Module.quib.stats.keptBytes), REC.size, 'the image came back');
  assert.equal(await page.evaluate(() => Module.quib.stats.cards), 0, 'no controls card once the file is kept');
  // the copy written on the way out has gone into IndexedDB
  await page.waitForFunction(() => localStorage.getItem('quib:Quib-preferences.dat') === null, null,
                             { timeout: WAIT_MS });
  assert.equal((await keptFile()).length, REC.size);
  const resumed = await record();
  assert.equal(word(resumed, REC.intro), 0, 'no intro after the reload');
  assert.notEqual(word(resumed, REC.play), 0, 'play goes on after the reload');
  assert.equal(word(resumed, REC.level), 1);
});

test('the buttons walk the hero in play', async () => {
  await recordUntil((r) => word(r, REC.play) === PLAY_RUN, 'play running');
  const before = word(await record(), REC.playerX);
  await touch('touchStart', [[1, PAD.right]]);
  await recordUntil((r) => word(r, REC.playerX) > before + 4, 'the hero walking right');
  await touch('touchEnd', []);
});

test('hiding the page stops the game and its sound and keeps the file; showing it goes on', async () => {
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('quib', 1);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      tx.objectStore('files').delete('Quib-preferences.dat');
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    };
  }));
  assert.equal(await keptFile(), null);
  await page.keyboard.press('KeyQ');  // a key the game has no use for starts the sound of the reloaded page
  await page.waitForFunction(() => Module.quib.audioInfo().state === 'running', null, { timeout: WAIT_MS });
  await setHidden(true);
  const kept = await keptFile();
  assert.ok(kept !== null && kept.length === REC.size, 'the file is kept when the page hides');
  await page.waitForTimeout(500);  // what the device holds plays out
  const stopped = await played();
  await page.waitForTimeout(400);
  assert.equal(await played(), stopped, 'no sound while hidden');
  await setHidden(false);
  await page.waitForFunction((n) => Module.quib.audioInfo().played > n + 2048, stopped, { timeout: WAIT_MS });
});

test('Escape pauses play, the pause menu\'s QUIT ends the program, which keeps its file; a key starts it again',
     async () => {
  // (the walk may have ended on a palm message: a key puts it away)
  for (let i = 0; i < 10 && word(await record(), REC.play) !== PLAY_RUN; i++) {
    await page.keyboard.press('Enter');
    await page.waitForTimeout(300);
  }
  await recordUntil((r) => word(r, REC.play) === PLAY_RUN, 'play running');
  await page.keyboard.press('Escape');
  await recordUntil((r) => word(r, REC.play) === PLAY_MENU, 'the pause menu');
  await page.waitForTimeout(400);  // the menu opens
  // RESUME is selected: up to QUIT, then YES
  for (const key of ['ArrowUp', 'Enter', 'ArrowDown', 'Enter']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(200);
  }
  await page.waitForSelector('#note:not([hidden])', { timeout: WAIT_MS });
  const kept = await keptFile();
  assert.equal(kept && kept.length, REC.size);
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('Space')]);
  await page.waitForFunction(() => window.Module && Module.quib && Module.quib.stats.ticks > 5, null,
                             { timeout: WAIT_MS });
});

test('held keys, both thumbs on the buttons and the stylus reach the game', async () => {
  await page.keyboard.down('ArrowLeft');
  await recordUntil((r) => (buttons(r) & BTN.LEFT) !== 0, 'left held');
  await page.keyboard.up('ArrowLeft');
  await recordUntil((r) => (buttons(r) & BTN.LEFT) === 0, 'left let go');
  // a touch brings the buttons back; one thumb on the direction pad, one on jump
  await touch('touchStart', [[1, PAD.right]]);
  await touch('touchStart', [[1, PAD.right], [2, PAD.jump]]);
  assert.equal(await page.evaluate(() => Module.quib.padVisible()), true);
  await recordUntil((r) => (buttons(r) & (BTN.RIGHT | BTN.JUMP)) === (BTN.RIGHT | BTN.JUMP), 'right and jump');
  // the thumb slides over to the left arrow
  await touch('touchMove', [[1, PAD.left], [2, PAD.jump]]);
  await recordUntil((r) => (buttons(r) & (BTN.LEFT | BTN.RIGHT)) === BTN.LEFT, 'the slide to the left');
  await touch('touchEnd', []);
  await recordUntil((r) => (buttons(r) & (BTN.LEFT | BTN.JUMP)) === 0, 'the buttons let go');
  // a touch inside the frame is the stylus, in play-field pixels
  await touch('touchStart', [[3, [FRAME.x + 30, FRAME.y + 50]]]);
  const r = await recordUntil((b) => b[REC.stylusDown] !== 0, 'the stylus down');
  assert.equal(word(r, REC.stylusX), 30);
  assert.equal(word(r, REC.stylusY), 50);
  await touch('touchEnd', []);
  await recordUntil((b) => b[REC.stylusDown] === 0, 'the stylus lifted');
});

test('from plain http of another host the page plays its sound without a worklet', async () => {
  const other = await context.newPage();
  other.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  other.on('pageerror', (e) => problems.push('exception: ' + e.message));
  try {
    await other.goto(origin.replace('127.0.0.1', PLAIN_HOST) + '/index.html');
    await other.waitForFunction(() => window.Module && Module.quib && Module.quib.stats.frames > 0, null,
                                { timeout: WAIT_MS });
    assert.equal(await other.evaluate(() => window.isSecureContext), false);
    await other.keyboard.press('KeyQ');
    await other.waitForFunction(() => Module.quib.audioInfo().played > 4096, null, { timeout: WAIT_MS });
    const audio = await other.evaluate(() => Module.quib.audioInfo());
    assert.equal(audio.kind, 'script');
    assert.equal(audio.rate, 22050);
  } finally {
    await other.close();
  }
});

test('the page reported no error', () => {
  assert.deepEqual(problems, []);
});
