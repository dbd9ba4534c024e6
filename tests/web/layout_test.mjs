// The page's display at window sizes and pixel densities of desktops and
// phones: the largest 3:4 size that fits, whole device pixels per display
// pixel where there is room for two CSS pixels, centred on device pixels,
// the button layer at device resolution, and the stylus and the buttons
// still met where they are drawn.
//
//   QUIB_WEB_DIR   the page's folder (default: build/web)
//   QUIB_CHROMIUM  the browser (default: chromium or chromium-browser on PATH)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { findChromium, serve } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const WEB_DIR = process.env.QUIB_WEB_DIR || path.resolve(here, '../../build/web');
const WAIT_MS = 15000;
// GameRecord offsets and button bits the checks read.
const REC = { stylusX: 140, stylusY: 142, stylusDown: 144, buttons: 148 };
const BTN_RIGHT = 0x010, BTN_JUMP = 0x040;
const FRAME = { x: 40, y: 80 };                    // the game's frame on the 240 x 320 display
const PAD = { right: [82, 280], jump: [204, 284] };  // on-screen buttons (web/page.js)

let server, browser, origin;

before(async () => {
  assert.ok(fs.existsSync(path.join(WEB_DIR, 'quib.wasm')), 'no page in ' + WEB_DIR + ' (./quib.sh web)');
  const started = await serve(WEB_DIR);
  server = started.child;
  origin = 'http://127.0.0.1:' + started.port;
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

async function openPage(width, height, dpr, touch) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: dpr, hasTouch: touch });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => window.Module && Module.quib && Module.quib.stats.frames > 0, null,
                             { timeout: WAIT_MS });
  return { context, page, problems };
}

// Where the display is, in CSS and device pixels, and the button layer's size.
async function placed(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const pad = document.getElementById('pad');
    return { x: r.left, y: r.top, w: r.width, h: r.height, padW: pad.width, padH: pad.height,
             vw: window.innerWidth, vh: window.innerHeight, dpr: window.devicePixelRatio };
  });
}

// scale: device pixels per display pixel, or 0 where the display fills the room
function checkPlaced(p, scale, what) {
  // (the browser keeps lengths in 1/64 CSS pixels)
  const near = (a, b, why) => assert.ok(Math.abs(a - b) < 0.05, what + ': ' + why + ' ' + a + ' against ' + b);
  const fit = Math.min(p.vw / 240, p.vh / 320);
  if (scale > 0) near(p.w * p.dpr, 240 * scale, 'width in device pixels');
  else near(p.w, Math.floor(240 * fit * p.dpr) / p.dpr, 'width');
  near(p.h * 240, p.w * 320, 'the display keeps its shape');
  assert.ok(p.x >= 0 && p.y >= 0 && p.x + p.w <= p.vw + 0.01 && p.y + p.h <= p.vh + 0.01, what + ': inside the window');
  assert.ok(Math.abs(p.x - (p.vw - p.w - p.x)) <= 1 && Math.abs(p.y - (p.vh - p.h - p.y)) <= 1, what + ': centred');
  near(p.x * p.dpr, Math.round(p.x * p.dpr), 'left edge on a device pixel');
  near(p.y * p.dpr, Math.round(p.y * p.dpr), 'top edge on a device pixel');
  near(p.padW, p.w * p.dpr, 'button layer width');
  near(p.padH, p.h * p.dpr, 'button layer height');
}

// A client point inside display pixel (x, y).
const clientPoint = (p, [x, y]) => ({ x: p.x + ((x + 0.5) * p.w) / 240, y: p.y + ((y + 0.5) * p.h) / 320 });

// The game record as the program saves it, once it satisfies check.
async function recordUntil(page, check, what) {
  const end = Date.now() + WAIT_MS;
  while (Date.now() < end) {
    const handle = await page.waitForFunction(() => {
      if (Module._SysWebSave() === 0) return null;
      return Array.from(FS.readFile('/quib/Quib-preferences.dat'));
    }, null, { timeout: WAIT_MS, polling: 50 });
    const bytes = Buffer.from(await handle.jsonValue());
    if (check(bytes)) return bytes;
    await page.waitForTimeout(40);
  }
  assert.fail('the game never had ' + what);
}

test('the display takes the largest size that fits, in whole device pixels where there is room', async () => {
  const cases = [
    // width, height, device pixel ratio, device pixels per display pixel (0: fills the room)
    [1280, 800, 1, 2],
    [1920, 1080, 1, 3],
    [1366, 768, 1.25, 3],   // 2.5 CSS pixels would be uneven on the screen
    [2560, 1300, 1, 4],
    [800, 1200, 2, 6],
    [360, 640, 2, 0],       // a phone: the full width
    [390, 844, 3, 0],
    [740, 360, 3, 0],       // a phone on its side: the full height
  ];
  for (const [width, height, dpr, scale] of cases) {
    const { context, page, problems } = await openPage(width, height, dpr, scale === 0);
    try {
      checkPlaced(await placed(page), scale, width + 'x' + height + '@' + dpr);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  }
});

test('a resized window lays the display out again, and the stylus meets the game where it points', async () => {
  const { context, page, problems } = await openPage(1280, 800, 1, false);
  try {
    await page.setViewportSize({ width: 800, height: 1200 });
    await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 720);
    const p = await placed(page);
    checkPlaced(p, 3, 'resized to 800x1200');
    const at = clientPoint(p, [FRAME.x + 30, FRAME.y + 50]);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    const r = await recordUntil(page, (b) => b[REC.stylusDown] !== 0, 'the stylus down');
    assert.equal(r.readInt16LE(REC.stylusX), 30);
    assert.equal(r.readInt16LE(REC.stylusY), 50);
    await page.mouse.up();
    await recordUntil(page, (b) => b[REC.stylusDown] === 0, 'the stylus lifted');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('on a phone on its side the buttons and the stylus are met where they are drawn', async () => {
  const { context, page, problems } = await openPage(740, 360, 3, true);
  try {
    const p = await placed(page);
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([id, at]) => ({ id, ...clientPoint(p, at) })) });
    await touch('touchStart', [[1, PAD.right], [2, PAD.jump]]);
    await recordUntil(page, (b) => (b.readUInt32LE(REC.buttons) & (BTN_RIGHT | BTN_JUMP)) === (BTN_RIGHT | BTN_JUMP),
                      'right and jump held');
    await touch('touchEnd', []);
    await recordUntil(page, (b) => (b.readUInt32LE(REC.buttons) & (BTN_RIGHT | BTN_JUMP)) === 0, 'the buttons let go');
    await touch('touchStart', [[3, [FRAME.x + 159, FRAME.y]]]);
    const r = await recordUntil(page, (b) => b[REC.stylusDown] !== 0, 'the stylus down');
    assert.equal(r.readInt16LE(REC.stylusX), 159);
    assert.equal(r.readInt16LE(REC.stylusY), 0);
    await touch('touchEnd', []);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
