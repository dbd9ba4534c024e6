// SPDX-License-Identifier: GPL-3.0-or-later
// Level 1 played through in the page, once by keyboard and once by touch on
// the on-screen buttons: the desktop's proven replay, fed at the same ticks.
// The page steps its timer on the headless backend's virtual clock
// (window.quibStepped): the driver sends a tick's keys or touches through the
// browser's input, waits until the page holds a record for each, then lets
// the timer run up to the next line's tick, so the game meets every input
// at the replay's tick. Each run ends on the native program's frame of the
// same tick, and says how long the page took for a tick against the native
// program's tick on the same replay (a headless run timed by the program
// itself, --tick-times).
//
//   QUIB_WEB_DIR   the page's folder (default: build/web)
//   QUIB_NATIVE    the native program (default: build/release/quib)
//   QUIB_CHROMIUM  the browser (default: chromium or chromium-browser on PATH)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { dismissCard, findChromium, serve } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const WEB_DIR = process.env.QUIB_WEB_DIR || path.resolve(here, '../../build/web');
const REPLAY = path.resolve(here, '../game/replays/shipped/level1.replay');
const NATIVE = process.env.QUIB_NATIVE || path.resolve(here, '../../build/release/quib');

// GameRecord offsets (game/record/record.h) and the words they hold (game/play/play.h).
const REC = { play: 170, lives: 184, level: 228, deathKind: 13422, completePhase: 13458 };
const PLAY_COMPLETE = 9;
const COMPLETE_SHOWN = 3;
const AFTER_TICKS = 25;      // ticks run at a time after the script, until the tallies show
const AFTER_MOST = 40;       // such runs at most
const RUN_MS = 180000;
const CLOCK_START = 1767225600;  // the headless backend's virtual clock at its start, seconds since 1970

// The desktop's keys for the script's virtual keys (web/page.js maps them as
// the default controls).
const KEYS = { RETURN: 'Enter', LEFT: 'ArrowLeft', RIGHT: 'ArrowRight', UP: 'ArrowUp', DOWN: 'ArrowDown', 9: 'Digit9' };
// On-screen buttons (web/page.js), display pixels of the 240 x 320 display.
const PAD = { cx: 48, cy: 279, push: 26 };  // the direction pad, and how far off its centre a thumb holds
const BUTTONS = { 9: [204, 284], RETURN: [148, 257] };  // jump, OK
const THUMBS = { pad: 1, 9: 2, RETURN: 3 };

let server, browser, origin;

// The script as key changes by tick: [tick, [[verb, key]...]] in order.
function readScript(text) {
  const steps = [];
  for (const line of text.split('\n')) {
    const words = line.trim().split(/\s+/);
    if (words[0] === '' || words[0].startsWith('#')) continue;
    const tick = Number(words[0]);
    for (const key of words.slice(2)) {
      assert.ok(key in KEYS, 'a key the driver cannot play: ' + line);
      if (words[1] === 'press') {
        steps.push([tick, 'down', key], [tick + 1, 'up', key]);
      } else {
        assert.ok(words[1] === 'down' || words[1] === 'up', 'a line the driver cannot play: ' + line);
        steps.push([tick, words[1], key]);
      }
    }
  }
  steps.sort((a, b) => a[0] - b[0]);  // stable: script order within a tick
  const ticks = [];
  for (const [tick, verb, key] of steps) {
    if (ticks.length === 0 || ticks[ticks.length - 1][0] !== tick) ticks.push([tick, []]);
    ticks[ticks.length - 1][1].push([verb, key]);
  }
  return ticks;
}

// The keyboard: each change as a key event.
function keyboard(page) {
  return async (changes) => {
    for (const [verb, key] of changes) {
      if (verb === 'down') await page.keyboard.down(KEYS[key]);
      else await page.keyboard.up(KEYS[key]);
    }
  };
}

// Touch: a thumb on the direction pad where it holds the directions down
// (sliding to other directions), one on each other button held.
function touchscreen(page, cdp) {
  const held = new Set();
  let on = [];  // the touches on the screen
  let box = null;
  const client = ([x, y]) => ({ x: box.x + ((x + 0.5) * box.width) / 240, y: box.y + ((y + 0.5) * box.height) / 320 });
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  return async (changes) => {
    if (box === null) box = await page.locator('#screen').boundingBox();
    for (const [verb, key] of changes) {
      if (verb === 'down') held.add(key);
      else held.delete(key);
    }
    assert.ok(!(held.has('LEFT') && held.has('RIGHT')) && !(held.has('UP') && held.has('DOWN')),
              'opposite directions held: the pad cannot');
    const dx = (held.has('RIGHT') ? 1 : 0) - (held.has('LEFT') ? 1 : 0);
    const dy = (held.has('DOWN') ? 1 : 0) - (held.has('UP') ? 1 : 0);
    const points = [];
    if (dx !== 0 || dy !== 0) {
      points.push({ id: THUMBS.pad, ...client([PAD.cx + dx * PAD.push, PAD.cy + dy * PAD.push]) });
    }
    for (const key of ['9', 'RETURN']) if (held.has(key)) points.push({ id: THUMBS[key], ...client(BUTTONS[key]) });
    // a thumb that slides, then the thumbs that lift (an end names them), then those that touch
    const now = new Map(points.map((p) => [p.id, p]));
    const slid = on.map((p) => now.get(p.id) || p);
    if (slid.some((p, i) => p.x !== on[i].x || p.y !== on[i].y)) await send('touchMove', slid);
    const kept = slid.filter((p) => now.has(p.id));
    if (kept.length < slid.length) await send('touchEnd', slid.filter((p) => !now.has(p.id)));
    if (points.length > kept.length) await send('touchStart', points);
    on = points;
  };
}

// playState, completePhase, lives, deathKind and level as the program saves them.
function status(page) {
  return page.evaluate((rec) => {
    if (Module._SysWebSave() === 0) return null;
    const bytes = FS.readFile('/quib/Quib-preferences.dat');
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const out = {};
    for (const name of Object.keys(rec)) out[name] = view.getInt16(rec[name], true);
    return out;
  }, REC);
}

// The native program on the replay's first `ticks` ticks (a headless run:
// the same game on the virtual clock): its tick in ms, timed by the program
// (the best of NATIVE_RUNS runs, so that a busy machine counts against the
// page), and the frame that the last tick left, as a PNG file.
const NATIVE_RUNS = 3;
function runNative(ticks) {
  assert.ok(fs.existsSync(NATIVE), 'no native program at ' + NATIVE + ' (cmake --build build/release --target quib)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quib-native-'));
  try {
    let tickMs = Infinity;
    for (let i = 0; i < NATIVE_RUNS; i++) {
      const run = spawnSync(NATIVE, ['--headless', '--script', REPLAY, '--ticks', String(ticks), '--tick-times',
                                     '--frames', dir, '--frame-at', String(ticks)], { encoding: 'utf8' });
      const m = /(\d+) ticks, ([\d.]+) ms a tick on average/.exec(run.stderr);
      assert.ok(m && Number(m[1]) === ticks, 'the native run said ' + run.stderr);
      tickMs = Math.min(tickMs, Number(m[2]));
    }
    const png = fs.readFileSync(path.join(dir, 'frame-' + String(ticks).padStart(5, '0') + '.png'));
    return { tickMs, png };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The page's tick against the native one, as a diagnostic; and the page's
// frame bitmap (RGBA) is the native frame of the same tick, pixel for pixel.
async function compareWithNative(t, page, ticks) {
  const s = await page.evaluate(() => Module.quib.stats);
  const pageMs = s.tickTotalMs / Math.max(1, s.ticks);
  const native = runNative(ticks);
  t.diagnostic('a tick took ' + pageMs.toFixed(4) + ' ms in the page (' + s.ticks + ' ticks, ' + s.tickMaxMs.toFixed(1) +
               ' ms at most), ' + native.tickMs.toFixed(4) + ' ms native: ' + (pageMs / native.tickMs).toFixed(1) +
               ' times; load ' + os.loadavg()[0].toFixed(1) + ' on ' + os.cpus().length + ' cores');
  const seen = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const want = g.getImageData(0, 0, c.width, c.height).data;
    const f = Module.quib.frame();
    let wrong = 0;
    for (let i = 0; i < want.length; i++) wrong += HEAPU8[f.pixels + i] !== want[i];
    return { wrong, size: [c.width, c.height], frame: [f.width, f.height] };
  }, native.png.toString('base64'));
  assert.deepEqual(seen.frame, seen.size);
  assert.equal(seen.wrong, 0, 'bytes of the page\'s frame bitmap that differ from the native frame');
}

// A fresh page (no kept file), the script played through send; what was seen.
async function playLevel(t, makeSend) {
  const context = await browser.newContext({ hasTouch: true, viewport: { width: 360, height: 640 },
                                             deviceScaleFactor: 2 });
  const problems = [];
  try {
    await context.addInitScript((seconds) => { window.quibStepped = seconds; }, CLOCK_START);
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
    page.on('pageerror', (e) => problems.push('exception: ' + e.message));
    await page.goto(origin + '/index.html');
    await page.waitForFunction(() => window.Module && Module.quib && Module._SysWebSave, null, { timeout: 15000 });
    // a first start shows the controls card
    await page.waitForFunction(() => Module.quib.stats.cards === 1, null, { timeout: 15000 });
    await dismissCard(page);  // before the first tick, as a player puts it away
    const send = await makeSend(page, context);
    const started = Date.now();
    let lives = null;
    let s = null;
    const step = async (tick) => {
      await page.evaluate((limit) => Module.quib.step(limit), tick);
      s = await status(page);
      assert.ok(s !== null, 'the program waits after a step');
      assert.equal(s.deathKind, 0, 'the hero died by tick ' + tick);
      if (s.play !== 0 && lives === null) lives = s.lives;
      // (the completion's tallies may give a life)
      if (lives !== null && s.play !== PLAY_COMPLETE) assert.equal(s.lives, lives, 'a life was lost by tick ' + tick);
    };
    const script = readScript(fs.readFileSync(REPLAY, 'utf8'));
    for (const [tick, changes] of script) {
      await step(tick - 1);
      await send(changes);
      // the browser hands touches to the page a moment later: a record for each change
      await page.waitForFunction((n) => Module.quib.stepInput() >= n, changes.length, { timeout: 5000 });
    }
    let tick = script[script.length - 1][0];
    await step(tick);
    for (let i = 0; i < AFTER_MOST && !(s.play === PLAY_COMPLETE && s.completePhase === COMPLETE_SHOWN); i++) {
      tick += AFTER_TICKS;
      await step(tick);
    }
    t.diagnostic(tick + ' ticks played in ' + (Date.now() - started) + ' ms');
    await compareWithNative(t, page, tick);
    assert.equal(s.level, 1);
    assert.equal(s.play, PLAY_COMPLETE, 'the completion screen');
    assert.equal(s.completePhase, COMPLETE_SHOWN, 'the tallies drawn');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
}

before(async () => {
  assert.ok(fs.existsSync(path.join(WEB_DIR, 'quib.wasm')), 'no page in ' + WEB_DIR + ' (./quib.sh web)');
  const started = await serve(WEB_DIR);
  server = started.child;
  origin = 'http://127.0.0.1:' + started.port;
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

test('level 1 played by keyboard reaches its completion screen', { timeout: RUN_MS }, (t) =>
  playLevel(t, async (page) => keyboard(page)));

test('level 1 played on the on-screen buttons reaches its completion screen', { timeout: RUN_MS }, (t) =>
  playLevel(t, async (page, context) => touchscreen(page, await context.newCDPSession(page))));
