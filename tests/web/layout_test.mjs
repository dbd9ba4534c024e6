// The page's view at window sizes and pixel densities of desktops and
// phones: the game's 160 x 160 frame in a desktop browser, the whole 3:4
// display with its buttons on a touch screen, each at the largest size that
// fits, whole device pixels per display pixel where there is room for two CSS
// pixels, centred on device pixels, the button layer at device resolution,
// and the stylus and the buttons still met where they are drawn.
//
//   QUIB_WEB_DIR   the page's folder (default: build/web)
//   QUIB_CHROMIUM  the browser (default: chromium or chromium-browser on PATH)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { dismissCard, findChromium, serve } from './harness.mjs';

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

// Where the view (the stage) and the whole display (its canvas) are, in CSS
// pixels, and the button layer.
async function placed(page) {
  return page.evaluate(() => {
    const s = document.getElementById('stage').getBoundingClientRect();
    const r = document.getElementById('screen').getBoundingClientRect();
    const pad = document.getElementById('pad');
    return { x: s.left, y: s.top, w: s.width, h: s.height, sx: r.left, sy: r.top, sw: r.width, sh: r.height,
             padW: pad.width, padH: pad.height, padShown: !pad.hidden, view: Module.quib.view(),
             vw: window.innerWidth, vh: window.innerHeight, dpr: window.devicePixelRatio };
  });
}

// scale: device pixels per display pixel, or 0 where the view fills the room
function checkPlaced(p, view, scale, what) {
  // (the browser keeps lengths in 1/64 CSS pixels)
  const near = (a, b, why) => assert.ok(Math.abs(a - b) < 0.05, what + ': ' + why + ' ' + a + ' against ' + b);
  assert.equal(p.view, view, what + ': the view');
  const area = view === 'frame' ? { x: FRAME.x, y: FRAME.y, w: 160, h: 160 } : { x: 0, y: 0, w: 240, h: 320 };
  const fit = Math.min(p.vw / area.w, p.vh / area.h);
  if (scale > 0) near(p.w * p.dpr, area.w * scale, 'width in device pixels');
  else near(p.w, Math.floor(area.w * fit * p.dpr) / p.dpr, 'width');
  near(p.h * area.w, p.w * area.h, 'the view keeps its shape');
  assert.ok(p.x >= 0 && p.y >= 0 && p.x + p.w <= p.vw + 0.01 && p.y + p.h <= p.vh + 0.01, what + ': inside the window');
  assert.ok(Math.abs(p.x - (p.vw - p.w - p.x)) <= 1 && Math.abs(p.y - (p.vh - p.h - p.y)) <= 1, what + ': centred');
  near(p.x * p.dpr, Math.round(p.x * p.dpr), 'left edge on a device pixel');
  near(p.y * p.dpr, Math.round(p.y * p.dpr), 'top edge on a device pixel');
  // the display around the view at the same size, cut at the view's edge
  near(p.sw, (p.w * 240) / area.w, 'display width');
  near(p.sh, (p.h * 320) / area.h, 'display height');
  near(p.sx, p.x - (area.x * p.w) / area.w, 'display left');
  near(p.sy, p.y - (area.y * p.h) / area.h, 'display top');
  assert.equal(p.padShown, view === 'display', what + ': the button layer shows with the whole display only');
  if (view === 'display') {
    near(p.padW, p.w * p.dpr, 'button layer width');
    near(p.padH, p.h * p.dpr, 'button layer height');
  }
}

// A client point inside display pixel (x, y).
const clientPoint = (p, [x, y]) => ({ x: p.sx + ((x + 0.5) * p.sw) / 240, y: p.sy + ((y + 0.5) * p.sh) / 320 });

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

test('the view takes the largest size that fits, in whole device pixels where there is room', async () => {
  const cases = [
    // width, height, device pixel ratio, a touch screen, device pixels per display pixel (0: fills the room)
    [1280, 800, 1, false, 5],     // a desktop browser: the game's frame
    [1920, 1080, 1, false, 6],
    [1366, 768, 1.25, false, 6],  // 4.8 CSS pixels: whole device pixels
    [2560, 1300, 1, false, 8],
    [800, 1200, 2, false, 10],
    [800, 1200, 2, true, 6],      // a tablet: the whole display, with its buttons
    [360, 640, 2, true, 0],       // a phone: the full width
    [390, 844, 3, true, 0],
    [740, 360, 3, true, 0],       // a phone on its side: the full height
  ];
  for (const [width, height, dpr, touch, scale] of cases) {
    const { context, page, problems } = await openPage(width, height, dpr, touch);
    try {
      checkPlaced(await placed(page), touch ? 'display' : 'frame', scale, width + 'x' + height + '@' + dpr);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  }
});

test('a resized window lays the frame out again, and the stylus meets the game where it points', async () => {
  const { context, page, problems } = await openPage(1280, 800, 1, false);
  try {
    await dismissCard(page);
    await page.setViewportSize({ width: 800, height: 1200 });
    // 5 CSS pixels a pixel both before and after: the frame moves to the middle
    await page.waitForFunction(() => document.getElementById('stage').getBoundingClientRect().top === 200);
    const p = await placed(page);
    checkPlaced(p, 'frame', 5, 'resized to 800x1200');
    for (const [x, y] of [[30, 50], [0, 0], [159, 159]]) {
      const at = clientPoint(p, [FRAME.x + x, FRAME.y + y]);
      await page.mouse.move(at.x, at.y);
      await page.mouse.down();
      const r = await recordUntil(page, (b) => b[REC.stylusDown] !== 0, 'the stylus down');
      assert.equal(r.readInt16LE(REC.stylusX), x);
      assert.equal(r.readInt16LE(REC.stylusY), y);
      await page.mouse.up();
      await recordUntil(page, (b) => b[REC.stylusDown] === 0, 'the stylus lifted');
    }
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('on a phone on its side the buttons and the stylus are met where they are drawn', async () => {
  const { context, page, problems } = await openPage(740, 360, 3, true);
  try {
    await dismissCard(page);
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
