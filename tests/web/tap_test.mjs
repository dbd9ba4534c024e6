// SPDX-License-Identifier: GPL-3.0-or-later
// A tap shorter than a tick: a quick touch, or a quick click, that begins and
// ends between two ticks still reaches the game as the stylus held for the
// next tick, where it was. The page steps its timer (window.quibStepped), so
// the tap falls between two ticks for certain.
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
const REC = { stylusX: 140, stylusY: 142, stylusDown: 144 };  // GameRecord offsets
const FRAME = { x: 40, y: 80 };  // the game's frame on the 240 x 320 display
const CLOCK_START = 1767225600;

const up = useBrowser(WEB_DIR);

// The stylus as the game read it in the last tick.
function stylus(page) {
  return page.evaluate((rec) => {
    if (Module._SysWebSave() === 0) return null;
    const view = new DataView(FS.readFile('/quib/Quib-preferences.dat').buffer);
    return { down: view.getUint8(rec.stylusDown), x: view.getInt16(rec.stylusX, true), y: view.getInt16(rec.stylusY, true) };
  }, REC);
}

test('a touch or a click let go between two ticks is the stylus held for the next tick', async () => {
  const context = await up.browser.newContext({ hasTouch: true, viewport: { width: 360, height: 640 }, deviceScaleFactor: 2 });
  try {
    await context.addInitScript((seconds) => { window.quibStepped = seconds; }, CLOCK_START);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(up.origin + '/index.html');
    await page.waitForFunction(() => window.Module && Module.quib && Module.quib.stats.cards === 1, null,
                               { timeout: 15000 });
    await dismissCard(page);
    const box = await page.locator('#screen').boundingBox();
    const client = ([x, y]) => ({ x: box.x + ((x + 0.5) * box.width) / 240, y: box.y + ((y + 0.5) * box.height) / 320 });
    const cdp = await context.newCDPSession(page);
    const taps = [
      ['touch', [60, 70], async (at) => {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ id: 1, ...at }] });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      }],
      ['click', [101, 33], async (at) => {
        await page.mouse.move(at.x, at.y);
        await page.mouse.down();
        await page.mouse.up();
      }],
    ];
    let tick = 20;
    await page.evaluate((n) => Module.quib.step(n), tick);
    for (const [what, [x, y], tap] of taps) {
      await tap(client([FRAME.x + x, FRAME.y + y]));
      await page.waitForFunction(() => Module.quib.stepInput() >= 2, null, { timeout: 5000 });  // down and up
      await page.evaluate((n) => Module.quib.step(n), ++tick);
      assert.deepEqual(await stylus(page), { down: 1, x, y }, what + ': the next tick reads the tap');
      await page.evaluate((n) => Module.quib.step(n), ++tick);
      assert.equal((await stylus(page)).down, 0, what + ': the tick after, nothing');
    }
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
