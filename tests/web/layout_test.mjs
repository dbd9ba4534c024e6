// SPDX-License-Identifier: GPL-3.0-or-later
// The page's view at window sizes and pixel densities of desktops and
// phones: the game's 160 x 160 frame in a desktop browser, the whole 3:4
// display with its buttons on an upright touch screen, each at the largest
// size that fits, whole device pixels per display pixel where there is room
// for two CSS pixels, centred on device pixels, the button layer at device
// resolution; on a phone on its side the frame at the full height with the
// buttons beside it, each at least 44 CSS pixels across; and the stylus and
// the buttons still met where they are drawn.
//
//   QUIB_WEB_DIR   the page's folder (default: build/web)
//   QUIB_CHROMIUM  the browser (default: chromium or chromium-browser on PATH)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { dismissCard, useBrowser } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const WEB_DIR = process.env.QUIB_WEB_DIR || path.resolve(here, '../../build/web');
const WAIT_MS = 15000;
// GameRecord offsets and button bits the checks read.
const REC = { stylusX: 140, stylusY: 142, stylusDown: 144, buttons: 148 };
const BTN = { UP: 0x002, DOWN: 0x004, LEFT: 0x008, RIGHT: 0x010, ACTION: 0x020, JUMP: 0x040, KEY1: 0x080, MENU: 0x200 };
const FRAME = { x: 40, y: 80 };  // the game's frame on the 240 x 320 display

const up = useBrowser(WEB_DIR);

async function openPage(width, height, dpr, touch) {
  const context = await up.browser.newContext({ viewport: { width, height }, deviceScaleFactor: dpr, hasTouch: touch });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(up.origin + '/index.html');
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

// The frame and the buttons on a phone on its side (Module.quib.controls()),
// CSS pixels of the window.
function controls(page) {
  return page.evaluate(() => ({ ...Module.quib.controls(), vw: window.innerWidth, vh: window.innerHeight,
                                dpr: window.devicePixelRatio, padW: document.getElementById('pad').width,
                                padH: document.getElementById('pad').height }));
}

// A button's box as drawn: a circle's square, or the menu's rectangle.
const box = (b) => (b.r !== undefined ? { x: b.cx - b.r, y: b.cy - b.r, w: 2 * b.r, h: 2 * b.r } : b);
const apart = (a, b) => a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
const HIT_MIN = 44;   // CSS pixels across the smallest button
const SIDE_MIN = 130;  // CSS pixels, each side of the frame at the least (web/page.js)

function checkSideways(c, what) {
  const near = (a, b, why) => assert.ok(Math.abs(a - b) <= 1 / c.dpr + 0.01, what + ': ' + why + ' ' + a + ' against ' + b);
  assert.equal(c.sideways, true, what + ': the sideways layout');
  // the frame at the full height where the sides keep their room, centred
  const f = c.frame;
  near(f.h, Math.min(c.vh, c.vw - 2 * SIDE_MIN), 'the frame\'s height');
  near(f.w, f.h, 'the frame is square');
  near(f.x, (c.vw - f.w) / 2, 'the frame centred across');
  near(f.y, (c.vh - f.h) / 2, 'the frame centred up and down');
  assert.equal(c.padW, Math.floor(c.vw * c.dpr), what + ': the button layer spans the window');
  assert.equal(c.padH, Math.floor(c.vh * c.dpr), what + ': the button layer spans the window');
  // the direction pad left of the frame, each direction taken from a quarter
  // of its radius out to 1.3 radii (web/page.js): at least HIT_MIN of that
  const pad = box(c.pad);
  assert.ok(pad.x >= 0 && pad.x + pad.w <= f.x && pad.y >= 0 && pad.y + pad.h <= c.vh, what + ': the pad left of the frame');
  assert.ok(c.pad.r * (1.3 - 0.25) >= HIT_MIN, what + ': the pad\'s directions ' + c.pad.r * 1.05 + ' px');
  // the other buttons right of it, apart, each at least HIT_MIN across
  assert.deepEqual(c.buttons.map((b) => b.label).sort(), ['FIRE', 'JUMP', 'MENU', 'OK']);
  for (const b of c.buttons) {
    const r = box(b);
    assert.ok(r.x >= f.x + f.w && r.x + r.w <= c.vw && r.y >= 0 && r.y + r.h <= c.vh, what + ': ' + b.label + ' beside');
    assert.ok(r.w >= HIT_MIN && r.h >= HIT_MIN, what + ': ' + b.label + ' is ' + r.w + ' x ' + r.h);
    for (const other of c.buttons) if (other !== b) assert.ok(apart(r, box(other)), what + ': ' + b.label + ' apart');
  }
}

test('a phone on its side: the frame at the full height, the pad left of it, the buttons right of it', async () => {
  for (const [width, height, dpr] of [[844, 390, 3], [740, 360, 3], [667, 375, 2], [568, 320, 2]]) {
    const { context, page, problems } = await openPage(width, height, dpr, true);
    try {
      const c = await controls(page);
      checkSideways(c, width + 'x' + height + '@' + dpr);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  }
  // upright again, the same phone: the display with its button rows
  const { context, page } = await openPage(844, 390, 3, true);
  try {
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForFunction(() => !Module.quib.controls().sideways);
    checkPlaced(await placed(page), 'display', 0, 'turned upright');
  } finally {
    await context.close();
  }
});

test('on a phone on its side every button, two at once, and the stylus are met where they are drawn', async () => {
  const { context, page, problems } = await openPage(844, 390, 3, true);
  try {
    await dismissCard(page);
    const c = await controls(page);
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([id, at]) => ({ id, x: at[0], y: at[1] })) });
    // touched at points: the game holds bits until the touch ends
    const press = async (points, bits) => {
      await touch('touchStart', points.map((point, n) => [n + 1, point]));
      await recordUntil(page, (b) => (b.readUInt32LE(REC.buttons) & bits) === bits, 'buttons ' + bits + ' held');
      await touch('touchEnd', []);
      await recordUntil(page, (b) => (b.readUInt32LE(REC.buttons) & bits) === 0, 'buttons ' + bits + ' let go');
    };
    const p = c.pad, arm = p.r * 0.6;
    const at = (label) => {
      const b = c.buttons.find((x) => x.label === label);
      return b.r !== undefined ? [b.cx, b.cy] : [b.x + b.w / 2, b.y + b.h / 2];
    };
    // drawn there: the button layer is painted at each centre, and clear over the frame
    const painted = (points) => page.evaluate((list) => {
      const pad = document.getElementById('pad'), r = pad.getBoundingClientRect(), k = pad.width / r.width;
      const g = pad.getContext('2d');
      return list.map(([x, y]) => g.getImageData(Math.floor((x - r.left) * k), Math.floor((y - r.top) * k), 1, 1).data[3]);
    }, points);
    const centres = [[p.cx, p.cy], ...['JUMP', 'FIRE', 'OK', 'MENU'].map(at)];
    for (const [i, alpha] of (await painted(centres)).entries()) assert.ok(alpha > 0, 'nothing drawn at ' + centres[i]);
    const f = c.frame;
    assert.deepEqual(await painted([[f.x + f.w / 2, f.y + f.h / 2], [f.x + 2, f.y + 2]]), [0, 0], 'drawn over the frame');
    // (the game takes them: a lone DOWN on the main menu and then JUMP would
    // choose LEAVE THE GAME, so UP follows it; MENU opens the pause menu last)
    const presses = [
      [[p.cx, p.cy + arm]], BTN.DOWN, [[p.cx, p.cy - arm]], BTN.UP, [[p.cx - arm, p.cy]], BTN.LEFT,
      [[p.cx + arm, p.cy]], BTN.RIGHT, [at('JUMP')], BTN.JUMP, [at('FIRE')], BTN.KEY1, [at('OK')], BTN.ACTION,
      [[p.cx + arm, p.cy], at('JUMP')], BTN.RIGHT | BTN.JUMP,
    ];
    for (let i = 0; i < presses.length; i += 2) await press(presses[i], presses[i + 1]);
    // the frame's top right pixel is the stylus's
    const k = f.w / 160;
    await touch('touchStart', [[3, [f.x + 159.5 * k, f.y + 0.5 * k]]]);
    const r = await recordUntil(page, (b) => b[REC.stylusDown] !== 0, 'the stylus down');
    assert.equal(r.readInt16LE(REC.stylusX), 159);
    assert.equal(r.readInt16LE(REC.stylusY), 0);
    await touch('touchEnd', []);
    await recordUntil(page, (b) => b[REC.stylusDown] === 0, 'the stylus lifted');
    await press([at('MENU')], BTN.MENU);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
