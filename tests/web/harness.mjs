// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: the browser to run and the page's server.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

export function findChromium() {
  if (process.env.QUIB_CHROMIUM) return process.env.QUIB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) {
      // next name
    }
  }
  throw new Error('no chromium on PATH');
}

// python3 -m http.server on a free port, as the README serves the page.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    const timer = setTimeout(() => reject(new Error('the file server did not start: ' + text)), 10000);
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /port (\d+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve({ child, port: Number(m[1]) });
      }
    });
    child.on('exit', (code) => reject(new Error('the file server ended: ' + code + ' ' + text)));
  });
}

// The controls card of a first start put away by a key the game has no use
// for; resolves once the game draws again (a page that steps its timer: once
// it has taken the key).
export async function dismissCard(page) {
  await page.waitForFunction(() => Module.quib.stats.cards > 0, null, { timeout: 15000 });
  const stepped = await page.evaluate(() => Module.quib.stepClock() >= 0);
  const frames = await page.evaluate(() => Module.quib.stats.frames);
  await page.keyboard.press('KeyQ');
  if (stepped) {
    await page.waitForFunction(() => Module.quib.stepInput() >= 1, null, { timeout: 5000 });
    await page.evaluate(() => Module.quib.step(0));
  } else {
    await page.waitForFunction((n) => Module.quib.stats.frames > n + 2, frames, { timeout: 15000 });
  }
}

// The page's folder served and a headless Chromium started before a test
// file's tests, both stopped after them: { browser, origin } once started.
export function useBrowser(webDir) {
  const up = { browser: null, origin: '', server: null };
  before(async () => {
    assert.ok(fs.existsSync(path.join(webDir, 'quib.wasm')), 'no page in ' + webDir + ' (./quib.sh web)');
    const started = await serve(webDir);
    up.server = started.child;
    up.origin = 'http://127.0.0.1:' + started.port;
    const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    up.browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  });
  after(async () => {
    if (up.browser) await up.browser.close();
    if (up.server) up.server.kill();
  });
  return up;
}
