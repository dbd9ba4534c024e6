// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own platform layer, run before the program (--pre-js): the
// canvas (the game's frame in a desktop browser, the whole display with its
// on-screen buttons on a touch screen), Web Audio, keys, pointers and touch,
// page visibility, and the preferences file kept in IndexedDB. The program
// reaches it as Module.quib (engine/platform/platform_web.cpp).

(function () {
  'use strict';
  // Input record kinds and virtual keys, as in platform_web.cpp and platform.h.
  const IN_KEY_DOWN = 1, IN_KEY_UP = 2, IN_STYLUS_DOWN = 3, IN_STYLUS_MOVE = 4, IN_STYLUS_UP = 5;
  const IN_HIDDEN = 6, IN_SHOWN = 7, IN_KEY_OTHER = 8;
  const VK = {
    RETURN: 0x0d, ESCAPE: 0x1b, LEFT: 0x25, UP: 0x26, RIGHT: 0x27, DOWN: 0x28,
    F1: 0x70, F8: 0x77, APP1: 0xc1, ACTION86: 0x86, FIRE: 0x31,
  };
  const DATA_DIR = '/quib';
  const PREFS_NAME = 'Quib-preferences.dat';
  const DB_NAME = 'quib', DB_STORE = 'files';
  // the copy written as the page goes away: an IndexedDB write begun while a
  // page unloads may not land, a localStorage one does
  const UNLOAD_COPY = 'quib:' + PREFS_NAME;

  // The game buttons of the desktop's default controls: the handheld's key
  // each plays, its keys (KeyboardEvent.code) and standard gamepad buttons.
  const CONTROLS = [
    { vk: VK.UP, keys: ['ArrowUp', 'Digit2', 'Numpad2'], pad: [12] },
    { vk: VK.DOWN, keys: ['ArrowDown', 'Digit8', 'Numpad8'], pad: [13] },
    { vk: VK.LEFT, keys: ['ArrowLeft', 'Digit4', 'Numpad4'], pad: [14] },
    { vk: VK.RIGHT, keys: ['ArrowRight', 'Digit6', 'Numpad6'], pad: [15] },
    { vk: VK.RETURN, keys: ['Enter', 'NumpadEnter', 'Digit5', 'Numpad5', 'ShiftRight'], pad: [1] },
    { vk: VK.APP1, keys: ['Space', 'ControlLeft', 'AltLeft', 'ControlRight', 'Tab', 'Backspace', 'Digit0', 'Digit7',
                          'Digit9', 'Numpad0', 'Numpad7', 'Numpad9', 'F3', 'F4', 'F9'], pad: [0, 4, 5] },
    { vk: VK.FIRE, keys: ['Digit1', 'Numpad1'], pad: [2] },
    { vk: 0x33, keys: ['Digit3', 'Numpad3'], pad: [3] },
    { vk: VK.F8, keys: ['F8'], pad: [] },
    { vk: VK.F1, keys: ['Escape', 'F1'], pad: [9] },  // menu-tap: opens and closes the pause menu
    { vk: 0x71, keys: ['F2'], pad: [8] },
  ];
  const KEYS = {};
  for (const c of CONTROLS) for (const code of c.keys) KEYS[code] = c.vk;

  // On-screen buttons, in display pixels of the 240 x 320 display: the rows
  // above and below the 160 x 160 frame. Directions for the left thumb, jump,
  // fire and the action key for the right one, the menu at the top.
  const PAD = { cx: 48, cy: 279, r: 38 };
  const BUTTONS = [
    { vk: VK.APP1, cx: 204, cy: 284, r: 28, label: 'JUMP' },
    { vk: VK.FIRE, cx: 148, cy: 298, r: 18, label: 'FIRE' },
    { vk: VK.RETURN, cx: 148, cy: 257, r: 15, label: 'OK' },
    { vk: VK.F8, x: 178, y: 10, w: 54, h: 26, label: 'MENU' },
  ];
  const REACH = 1.3;  // a touch this many radii from a button still takes it
  const MENU_REACH = 6;  // and this many pixels from the menu's box
  const FRAME_SIZE = 160;  // the game's frame, centred on the display
  // On a touch screen on its side the buttons stand beside the frame, which
  // takes the full height: each side at least this wide (CSS pixels), so that
  // the smallest button is 44 CSS pixels across.
  const SIDE_MIN = 130;

  const page = {
    width: 240, height: 320,
    screen: null, pad: null, stage: null, draw: null,
    frame: null,              // the program's frame bitmap: { pixels, width, height, image }
    unshown: null,            // what the presents changed since the last put: { pixels, width, height, x0, y0, x1, y1 }
    input: [],
    keyCount: new Map(),      // virtual key -> pointers and keys holding it
    keyboardHeld: new Set(),  // keyboard codes down
    padHeld: new Set(),       // virtual keys held on game controllers
    pointers: new Map(),      // pointer id -> { stylus } or { keys: Set }
    stylusPointer: null,
    padVisible: true,
    // the on-screen buttons as laid out: in display pixels (beside the
    // display on a screen on its side), with the button layer's top-left
    // corner at (ox, oy) and unit device pixels a display pixel
    controls: { sideways: false, pad: PAD, buttons: BUTTONS, ox: 0, oy: 0, unit: 1 },
    // what the page shows: the game's frame in a desktop browser, the whole
    // display (with the button rows) on a touch screen
    view: navigator.maxTouchPoints > 0 ? 'display' : 'frame',
    running: false,
    ended: false,
    db: null,
    persisted: null,          // bytes last put into IndexedDB
    audio: null,
    wakeLock: null,           // the screen's wake lock, 'asked' while it is asked for
    stats: { startMs: performance.now(), firstFrameMs: 0, frames: 0, ticks: 0, tickTotalMs: 0, tickMaxMs: 0, keptBytes: 0,
             cards: 0 },
    // A page opened with window.quibStepped set (a test playing an input
    // script) steps the timer on a virtual clock starting at those seconds
    // since 1970: its messages come only up to the limit step() sets, and the
    // input gathered before a step comes in just before them.
    step: typeof window.quibStepped === 'number' && window.quibStepped >= 0
      ? { clock: Math.floor(window.quibStepped), limit: 0, released: 0, waiting: null } : null,
  };

  function push(kind, value, x, y) { page.input.push(kind, value | 0, x | 0, y | 0); }

  function pressKey(vk) {
    const n = page.keyCount.get(vk) || 0;
    page.keyCount.set(vk, n + 1);
    if (n === 0) push(IN_KEY_DOWN, vk);
  }

  function releaseKey(vk) {
    const n = page.keyCount.get(vk) || 0;
    if (n <= 1) page.keyCount.delete(vk);
    else page.keyCount.set(vk, n - 1);
    if (n === 1) push(IN_KEY_UP, vk);
  }

  // Everything held is let go (the page lost the keyboard or was hidden).
  function releaseAll() {
    for (const code of page.keyboardHeld) releaseKey(KEYS[code]);
    page.keyboardHeld.clear();
    for (const vk of page.padHeld) releaseKey(vk);
    page.padHeld.clear();
    page.pointers.forEach((p) => endPointer(p));  // (the minifier loses for-of destructuring)
    page.pointers.clear();
    drawPad();
  }

  // ---- display ----

  // The part of the display shown: the game's frame, or all of it.
  function viewArea() {
    if (page.view !== 'frame' || page.width <= FRAME_SIZE || page.height <= FRAME_SIZE) {
      return { x: 0, y: 0, w: page.width, h: page.height };
    }
    return { x: (page.width - FRAME_SIZE) >> 1, y: (page.height - FRAME_SIZE) >> 1, w: FRAME_SIZE, h: FRAME_SIZE };
  }

  // The view at the largest size that fits the window's safe area, in whole
  // device pixels per display pixel where that is at least two CSS pixels (a
  // desktop, a tablet), else filling the room (a phone, whose buttons need
  // it), placed on device pixels; the canvas around it is cut at its edge.
  // The button layer gets a device pixel per pixel of its own.
  function layout() {
    if (!page.stage) return;
    const dpr = window.devicePixelRatio || 1;
    const safe = document.getElementById('safe');
    const room = safe ? safe.getBoundingClientRect()
      : { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
    if (page.view === 'display' && layoutSideways(room, dpr)) return;
    page.screen.style.clipPath = '';
    const area = viewArea();
    const fit = Math.min(room.width / area.w, room.height / area.h);  // CSS pixels per display pixel
    let device = fit * dpr;                                          // device pixels per display pixel
    if (fit >= 2) device = Math.floor(device);
    const w = Math.max(1, Math.floor(area.w * device)), h = Math.max(1, Math.floor(area.h * device));
    const left = Math.round(room.left * dpr + (room.width * dpr - w) / 2);
    const top = Math.round(room.top * dpr + (room.height * dpr - h) / 2);
    const style = page.stage.style;
    style.width = w / dpr + 'px';
    style.height = h / dpr + 'px';
    style.left = Math.max(0, left) / dpr + 'px';
    style.top = Math.max(0, top) / dpr + 'px';
    const screen = page.screen.style;
    screen.width = (w * page.width) / area.w / dpr + 'px';
    screen.height = (h * page.height) / area.h / dpr + 'px';
    screen.left = -(w * area.x) / area.w / dpr + 'px';
    screen.top = -(h * area.y) / area.h / dpr + 'px';
    page.controls = { sideways: false, pad: PAD, buttons: BUTTONS, ox: 0, oy: 0, unit: w / page.width };
    sizePad(w, h, page.view !== 'frame');
  }

  // The button layer at w x h device pixels, drawn again when that changed.
  function sizePad(w, h, shown) {
    if (!page.pad) return;
    page.pad.hidden = !shown;
    if (page.pad.width !== w || page.pad.height !== h) {
      page.pad.width = w;
      page.pad.height = h;
    }
    drawPad();
  }

  // A touch screen on its side, where that shows the frame larger than the
  // upright display does: the frame at the full height (less where the sides
  // would be narrower than SIDE_MIN), centred, the display around it cut at
  // its edge; the direction pad in the room left of it, the other buttons
  // right of it, the button layer over the whole window. False when upright.
  function layoutSideways(room, dpr) {
    const upright = FRAME_SIZE * Math.min(room.width / page.width, room.height / page.height);
    const side = Math.min(room.height, room.width - 2 * SIDE_MIN);  // the frame, CSS pixels
    if (room.width <= room.height || side <= upright) return false;
    const W = Math.floor(room.width * dpr), H = Math.floor(room.height * dpr);  // the stage, device pixels
    const frame = Math.floor(side * dpr);
    const k = frame / FRAME_SIZE;  // device pixels per display pixel
    const fx = Math.round((W - frame) / 2), fy = Math.round((H - frame) / 2);  // the frame in the stage
    const x0 = (page.width - FRAME_SIZE) >> 1, y0 = (page.height - FRAME_SIZE) >> 1;
    const stage = page.stage.style;
    stage.width = W / dpr + 'px';
    stage.height = H / dpr + 'px';
    stage.left = Math.round(room.left * dpr) / dpr + 'px';
    stage.top = Math.round(room.top * dpr) / dpr + 'px';
    const screen = page.screen.style;
    const css = (device) => device / dpr + 'px';
    screen.width = css(page.width * k);
    screen.height = css(page.height * k);
    screen.left = css(fx - x0 * k);
    screen.top = css(fy - y0 * k);
    screen.clipPath = 'inset(' + [y0, page.width - x0 - FRAME_SIZE, page.height - y0 - FRAME_SIZE, x0]
      .map((d) => css(d * k)).join(' ') + ')';
    page.controls = sideControls(x0 - fx / k, y0 - fy / k, W / k, H / k, k);
    sizePad(W, H, true);
    return true;
  }

  // The buttons beside the frame, in display pixels, for a button layer of
  // w x h display pixels whose corner is at (ox, oy): the direction pad in
  // the middle of the left side, JUMP on the right side level with it, FIRE
  // below and OK above to its left, MENU at the top.
  function sideControls(ox, oy, w, h, unit) {
    const x0 = (page.width - FRAME_SIZE) >> 1;
    const room = x0 - ox;  // each side's width
    const right = x0 + FRAME_SIZE;
    const r = Math.min(PAD.r, room * 0.42);
    const cy = Math.min(oy + h * 0.6, oy + h - r * 1.1);
    const big = Math.min(28, room * 0.27), small = Math.min(18, room * 0.17);
    const menuW = Math.min(54, room * 0.7), menuH = Math.min(26, h * 0.16);
    const buttons = [
      { vk: VK.APP1, cx: right + room * 0.68, cy, r: big, label: 'JUMP' },
      { vk: VK.FIRE, cx: right + room * 0.24, cy: cy + big * 0.8, r: small, label: 'FIRE' },
      { vk: VK.RETURN, cx: right + room * 0.24, cy: cy - big * 0.8, r: small, label: 'OK' },
      { vk: VK.F8, x: right + (room - menuW) / 2, y: oy + 8, w: menuW, h: menuH, label: 'MENU' },
    ];
    return { sideways: true, pad: { cx: ox + room / 2, cy, r }, buttons, ox, oy, unit };
  }

  // A touch on a page that showed the frame: the whole display, with its
  // buttons. True when the view changed (the touch was meant for the old one).
  function touchSeen() {
    setPadVisible(true);
    if (page.view === 'display') return false;
    page.view = 'display';
    layout();
    return true;
  }

  // A change of the device pixel ratio (browser zoom, another monitor) lays
  // the page out again.
  function watchDensity() {
    if (!window.matchMedia) return;
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    if (!query.addEventListener) return;
    const changed = () => {
      query.removeEventListener('change', changed);
      layout();
      watchDensity();
    };
    query.addEventListener('change', changed);
  }

  // The program's frame bitmap, RGBA bytes at pixels in its memory, as an
  // ImageData over that memory: made again for another bitmap, and when the
  // memory has grown (its old buffer is then gone).
  function frameImage(pixels, fw, fh) {
    const f = page.frame;
    if (!f || f.pixels !== pixels || f.width !== fw || f.height !== fh || f.image.data.buffer !== HEAPU8.buffer) {
      const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, fw * fh * 4);
      page.frame = { pixels, width: fw, height: fh, image: new ImageData(bytes, fw, fh) };
    }
    return page.frame.image;
  }

  // A present's rectangle of the frame bitmap goes into the canvas when the
  // browser next draws the page (drawLoop): the presents until then add up
  // to one put, and a tick asks nothing of the browser.
  function showFrame(pixels, fw, fh, x, y, w, h) {
    const d = page.unshown;
    if (d !== null && (d.pixels !== pixels || d.width !== fw || d.height !== fh)) putFrame();  // another bitmap
    const u = page.unshown;
    if (u === null) {
      page.unshown = { pixels, width: fw, height: fh, x0: x, y0: y, x1: x + w, y1: y + h };
      return;
    }
    u.x0 = Math.min(u.x0, x);
    u.y0 = Math.min(u.y0, y);
    u.x1 = Math.max(u.x1, x + w);
    u.y1 = Math.max(u.y1, y + h);
  }

  // Once a display frame while the program runs (not while the page is hidden).
  function drawLoop() {
    if (!page.running) return;
    putFrame();
    requestAnimationFrame(drawLoop);
  }

  function putFrame() {
    const u = page.unshown;
    if (u === null) return;
    page.unshown = null;
    page.draw.putImageData(frameImage(u.pixels, u.width, u.height), 0, 0, u.x0, u.y0, u.x1 - u.x0, u.y1 - u.y0);
    const s = page.stats;
    if (s.frames++ === 0) s.firstFrameMs = performance.now() - s.startMs;
  }

  // ---- on-screen buttons ----

  function padKeys(x, y) {
    const keys = new Set();
    const pad = page.controls.pad;
    const dx = x - pad.cx, dy = y - pad.cy;
    if (dx * dx + dy * dy <= pad.r * pad.r * REACH * REACH) {
      const dead = pad.r * 0.25, ax = Math.abs(dx), ay = Math.abs(dy);
      if (ax > dead && ax >= ay * 0.5) keys.add(dx < 0 ? VK.LEFT : VK.RIGHT);
      if (ay > dead && ay >= ax * 0.5) keys.add(dy < 0 ? VK.UP : VK.DOWN);
      return keys;
    }
    for (const b of page.controls.buttons) {
      if (b.r !== undefined) {
        const bx = x - b.cx, by = y - b.cy, reach = b.r * REACH;
        if (bx * bx + by * by <= reach * reach) keys.add(b.vk);
      } else if (x >= b.x - MENU_REACH && x < b.x + b.w + MENU_REACH && y >= b.y - MENU_REACH &&
                 y < b.y + b.h + MENU_REACH) {
        keys.add(b.vk);
      }
    }
    return keys;
  }

  // A touch on the buttons' rows (outside the frame) is a button's.
  function onPadRows(x, y) {
    const left = (page.width - FRAME_SIZE) >> 1, top = (page.height - FRAME_SIZE) >> 1;
    const beside = page.controls.sideways && (x < left || x >= left + FRAME_SIZE);  // on a screen on its side
    return beside || y < top || y >= top + FRAME_SIZE;
  }

  function drawPad() {
    const c = page.pad;
    if (!c) return;
    const g = c.getContext('2d');
    const { pad, buttons, ox, oy, unit } = page.controls;
    g.clearRect(0, 0, c.width, c.height);
    if (!page.padVisible) return;
    g.save();
    g.setTransform(unit, 0, 0, unit, -ox * unit, -oy * unit);
    g.lineWidth = 1.5;
    g.font = 'bold 9px sans-serif';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    const held = (vk) => page.keyCount.has(vk);
    const fill = (on) => (on ? 'rgba(255,220,120,0.75)' : 'rgba(255,255,255,0.18)');
    g.strokeStyle = 'rgba(255,255,255,0.55)';
    // the direction pad: a ring with four arrows
    g.beginPath();
    g.arc(pad.cx, pad.cy, pad.r, 0, Math.PI * 2);
    g.fillStyle = 'rgba(255,255,255,0.08)';
    g.fill();
    g.stroke();
    const arrows = [[VK.UP, 0, -1], [VK.DOWN, 0, 1], [VK.LEFT, -1, 0], [VK.RIGHT, 1, 0]];
    for (const arrow of arrows) {
      const vk = arrow[0], ux = arrow[1], uy = arrow[2];
      const tx = pad.cx + ux * pad.r * 0.72, ty = pad.cy + uy * pad.r * 0.72;
      const bx = pad.cx + ux * pad.r * 0.3, by = pad.cy + uy * pad.r * 0.3;
      const half = pad.r * 0.29;  // half the arrow's base
      g.beginPath();
      g.moveTo(tx, ty);
      g.lineTo(bx - uy * half, by + ux * half);
      g.lineTo(bx + uy * half, by - ux * half);
      g.closePath();
      g.fillStyle = fill(held(vk));
      g.fill();
      g.stroke();
    }
    for (const b of buttons) {
      g.beginPath();
      if (b.r !== undefined) g.arc(b.cx, b.cy, b.r, 0, Math.PI * 2);
      else g.rect(b.x, b.y, b.w, b.h);
      g.fillStyle = fill(held(b.vk));
      g.fill();
      g.stroke();
      g.fillStyle = 'rgba(255,255,255,0.9)';
      if (b.r !== undefined) g.fillText(b.label, b.cx, b.cy);
      else g.fillText(b.label, b.x + b.w / 2, b.y + b.h / 2);
    }
    g.restore();
  }

  function setPadVisible(visible) {
    if (page.padVisible === visible) return;
    page.padVisible = visible;
    drawPad();
  }

  // ---- pointers and touch: the stylus, or the buttons ----

  function displayPos(e) {
    const r = page.screen.getBoundingClientRect();
    return [Math.floor(((e.clientX - r.left) * page.width) / r.width),
            Math.floor(((e.clientY - r.top) * page.height) / r.height)];
  }

  function endPointer(p) {
    if (p.stylus) {
      push(IN_STYLUS_UP, 0, p.x, p.y);
      page.stylusPointer = null;
    } else {
      for (const vk of p.keys) releaseKey(vk);
    }
  }

  function onPointerDown(e) {
    if (page.ended) return restart(e);
    unlockAudio();
    if (e.pointerType === 'touch') touchSeen();
    const [x, y] = displayPos(e);
    let p = null;
    if (page.padVisible && onPadRows(x, y)) {
      p = { keys: padKeys(x, y) };
      for (const vk of p.keys) pressKey(vk);
      drawPad();
    } else if (page.stylusPointer === null) {
      p = { stylus: true, x, y };
      page.stylusPointer = e.pointerId;
      push(IN_STYLUS_DOWN, 0, x, y);
    }
    if (p === null) return;
    page.pointers.set(e.pointerId, p);
    try {
      e.target.setPointerCapture(e.pointerId);  // a thumb sliding off the page still ends here
    } catch (err) {
      // a pointer the browser no longer knows
    }
    e.preventDefault();
  }

  function onPointerMove(e) {
    const p = page.pointers.get(e.pointerId);
    if (!p) return;
    const [x, y] = displayPos(e);
    if (p.stylus) {
      if (x === p.x && y === p.y) return;
      p.x = x;
      p.y = y;
      push(IN_STYLUS_MOVE, 0, x, y);
      return;
    }
    // a thumb sliding over the buttons changes what it holds
    const keys = padKeys(x, y);
    let changed = false;
    for (const vk of p.keys) if (!keys.has(vk)) { releaseKey(vk); changed = true; }
    for (const vk of keys) if (!p.keys.has(vk)) { pressKey(vk); changed = true; }
    p.keys = keys;
    if (changed) drawPad();
    e.preventDefault();
  }

  function onPointerUp(e) {
    const p = page.pointers.get(e.pointerId);
    if (!p) return;
    page.pointers.delete(e.pointerId);
    if (p.stylus) {
      const pos = displayPos(e);
      p.x = pos[0];
      p.y = pos[1];
    }
    endPointer(p);
    drawPad();
    e.preventDefault();
  }

  // ---- keyboard ----

  function onKeyDown(e) {
    if (page.ended) return restart(e);
    unlockAudio();
    const vk = KEYS[e.code];
    if (vk === undefined || e.metaKey) return;
    e.preventDefault();
    setPadVisible(false);  // a keyboard needs no buttons on the screen
    if (e.repeat || page.keyboardHeld.has(e.code)) return;
    page.keyboardHeld.add(e.code);
    pressKey(vk);
  }

  function onKeyUp(e) {
    const vk = KEYS[e.code];
    if (vk === undefined && !e.metaKey && !page.ended) push(IN_KEY_OTHER, 0);  // the controls card takes any key
    if (vk === undefined || !page.keyboardHeld.has(e.code)) return;
    e.preventDefault();
    page.keyboardHeld.delete(e.code);
    releaseKey(vk);
  }

  // ---- game controllers (the standard mapping), polled as input is taken ----

  function pollGamepads() {
    if (!navigator.getGamepads) return;
    const held = new Set();
    for (const pad of navigator.getGamepads()) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      for (const c of CONTROLS) {
        for (const b of c.pad) if (pad.buttons[b] && pad.buttons[b].pressed) held.add(c.vk);
      }
    }
    for (const vk of page.padHeld) if (!held.has(vk)) releaseKey(vk);
    for (const vk of held) {
      if (page.padHeld.has(vk)) continue;
      unlockAudio();
      setPadVisible(false);  // a controller needs no buttons on the screen either
      pressKey(vk);
    }
    page.padHeld = held;
  }

  // ---- audio: the 8-bit stream through Web Audio ----

  function makeAudio(rate) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    let ctx;
    try {
      ctx = new Context({ sampleRate: rate, latencyHint: 'interactive' });
    } catch (e) {
      ctx = new Context();
    }
    const a = { ctx, rate, gen: 0, posted: 0, played: 0, total: 0, dry: 0, pending: [], port: null, paused: false,
                kind: '' };
    const step = rate / ctx.sampleRate;
    const onPlayed = (m) => {
      a.total += m.played;
      a.dry = m.dry;
      if (m.gen === a.gen) a.played += m.played;
    };
    if (ctx.audioWorklet && window.isSecureContext) {
      a.kind = 'worklet';
      const url = URL.createObjectURL(new Blob([QuibSinkSource], { type: 'application/javascript' }));
      ctx.audioWorklet.addModule(url).then(() => {
        const node = new AudioWorkletNode(ctx, 'quib-sink', { numberOfInputs: 0, outputChannelCount: [1],
                                                               processorOptions: { step } });
        node.port.onmessage = (e) => onPlayed(e.data);
        node.connect(ctx.destination);
        a.port = node.port;
        for (const m of a.pending) a.port.postMessage(m);
        a.pending = [];
      }).catch((e) => console.warn('quib: no audio worklet:', e));
    } else {
      a.kind = 'script';
      const sink = new (new Function(QuibSinkSource + '; return QuibSink;')())(step);
      const node = ctx.createScriptProcessor(1024, 0, 1);
      node.onaudioprocess = (e) => {
        const n = sink.fill(e.outputBuffer.getChannelData(0));
        onPlayed({ gen: sink.gen, played: n, dry: sink.dry });
      };
      node.connect(ctx.destination);
      a.port = { postMessage: (m) => sink.take(m) };
    }
    return a;
  }

  function audioSend(m) {
    const a = page.audio;
    if (a.port) a.port.postMessage(m);
    else a.pending.push(m);
  }

  // A phone's screen stays on while the game is played (where the browser
  // offers a wake lock; it lets go by itself when the page hides).
  function keepAwake() {
    if (!navigator.wakeLock || document.hidden || page.wakeLock) return;
    page.wakeLock = 'asked';
    navigator.wakeLock.request('screen').then((lock) => {
      page.wakeLock = lock;
      lock.addEventListener('release', () => { page.wakeLock = null; });
    }).catch(() => { page.wakeLock = null; });
  }

  function unlockAudio() {
    keepAwake();
    const a = page.audio;
    if (a && !a.paused && a.ctx.state !== 'running') a.ctx.resume().catch(() => {});
  }

  function audioOpen(rate) {
    if (!page.audio || page.audio.rate !== rate) {
      if (page.audio) page.audio.ctx.close();
      page.audio = makeAudio(rate);
      if (!page.audio) return false;
    }
    audioClose();
    page.audio.paused = false;
    return true;
  }

  function audioClose() {
    const a = page.audio;
    if (!a) return;
    a.gen++;
    a.posted = a.played = 0;
    a.pending = a.pending.filter(() => false);
    audioSend({ reset: true, gen: a.gen });
  }

  function audioQueue(data, bytes) {
    const a = page.audio;
    if (!a) return;
    const samples = new Float32Array(bytes);
    for (let i = 0; i < bytes; i++) samples[i] = (HEAPU8[data + i] - 128) / 128;
    a.posted += bytes;
    audioSend({ gen: a.gen, samples });
  }

  function audioQueued() {
    const a = page.audio;
    return a ? Math.max(0, a.posted - a.played) : 0;
  }

  // The stream stops or starts being fed: stopped, the sink plays out what
  // it holds (ending on the engine's ramp to silence) and then plays silence.
  function audioPause(paused) {
    const a = page.audio;
    if (!a) return;
    a.paused = paused;
    if (!paused) unlockAudio();
  }

  // ---- the preferences file in IndexedDB ----

  function openDb() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) return reject(new Error('no IndexedDB'));
      const request = indexedDB.open(DB_NAME, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(DB_STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function loadPrefs(db) {
    return new Promise((resolve, reject) => {
      const request = db.transaction(DB_STORE, 'readonly').objectStore(DB_STORE).get(PREFS_NAME);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function toText(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x2000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x2000));
    return btoa(text);
  }

  function fromText(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function putPrefs(bytes) {
    const tx = page.db.transaction(DB_STORE, 'readwrite');
    tx.objectStore(DB_STORE).put(bytes, PREFS_NAME);
    if (tx.commit) tx.commit();
    return tx;
  }

  // The file as the program last wrote it goes into IndexedDB, and into the
  // unload copy when the page is on its way out.
  function persistPrefs(leaving) {
    let bytes;
    try {
      bytes = FS.readFile(DATA_DIR + '/' + PREFS_NAME);
    } catch (e) {
      return;  // not written yet
    }
    if (leaving) {
      try {
        localStorage.setItem(UNLOAD_COPY, toText(bytes));
      } catch (e) {
        // no localStorage: IndexedDB alone
      }
    }
    if (!page.db || sameBytes(bytes, page.persisted)) return;
    try {
      putPrefs(bytes);
      page.persisted = bytes;
    } catch (e) {
      console.warn('quib: progress not kept in the browser:', e);
    }
  }

  // An unload copy is the newest file: it goes into IndexedDB and is dropped.
  function takeUnloadCopy() {
    let text = null;
    try {
      text = localStorage.getItem(UNLOAD_COPY);
    } catch (e) {
      return null;
    }
    if (text === null) return null;
    let bytes = null;
    try {
      bytes = fromText(text);
    } catch (e) {
      // a damaged copy is dropped
    }
    const drop = () => { try { localStorage.removeItem(UNLOAD_COPY); } catch (e) { /* gone already */ } };
    if (bytes === null || !page.db) {
      if (bytes === null) drop();
      return bytes;
    }
    try {
      putPrefs(bytes).oncomplete = drop;
    } catch (e) {
      // kept for the next start
    }
    return bytes;
  }

  // The page hides (another tab, the phone's home screen, a reload): the
  // program saves between two messages, and the file is kept.
  function savePrefs(leaving) {
    if (!page.running || page.ended || !Module._SysWebSave) return;
    if (Module._SysWebSave() !== 0) persistPrefs(leaving);
  }

  function onVisibility() {
    if (document.hidden) {
      releaseAll();
      push(IN_HIDDEN, 0);
      savePrefs(true);
    } else {
      push(IN_SHOWN, 0);
      keepAwake();
    }
  }

  // ---- the end of the program ----

  function restart(e) {
    e.preventDefault();
    window.location.reload();
  }

  function note(text) {
    const el = document.getElementById('note');
    if (el) {
      el.textContent = text;
      el.hidden = false;
    }
  }

  // ---- what the program calls ----

  Module.quib = {
    stats: page.stats,
    open(width, height) {
      page.screen = document.getElementById('screen');
      page.pad = document.getElementById('pad');
      page.stage = document.getElementById('stage');
      if (!page.screen) return false;
      page.width = width;
      page.height = height;
      page.screen.width = width;
      page.screen.height = height;
      page.draw = page.screen.getContext('2d', { alpha: false });
      page.draw.fillStyle = '#000';
      page.draw.fillRect(0, 0, width, height);
      const target = page.stage || page.screen;
      target.addEventListener('pointerdown', onPointerDown);
      target.addEventListener('pointermove', onPointerMove);
      target.addEventListener('pointerup', onPointerUp);
      target.addEventListener('pointercancel', onPointerUp);
      target.addEventListener('contextmenu', (e) => e.preventDefault());
      // a touch anywhere on the page brings the buttons back
      window.addEventListener('pointerdown', (e) => {
        if (page.ended) {
          restart(e);
        } else if (e.pointerType === 'touch' && touchSeen()) {
          e.preventDefault();
          e.stopPropagation();
        }
      }, true);
      window.addEventListener('keydown', onKeyDown);
      window.addEventListener('keyup', onKeyUp);
      window.addEventListener('blur', releaseAll);
      window.addEventListener('resize', layout);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
      watchDensity();
      document.addEventListener('visibilitychange', onVisibility);
      window.addEventListener('pagehide', () => savePrefs(true));
      layout();
      drawPad();
      page.running = true;
      requestAnimationFrame(drawLoop);
      return true;
    },
    closed() {
      page.running = false;
      page.ended = true;
      persistPrefs(true);
      note('Quib has ended. Press a key or tap to play again.');
    },
    setTitle(title) { document.title = title; },
    takeInput(out, most) {
      pollGamepads();
      let records = Math.min(most, page.input.length / 4);
      if (page.step) {
        records = Math.min(records, page.step.released);
        page.step.released -= records;
      }
      const words = records * 4;
      for (let i = 0; i < words; i++) HEAP16[(out >> 1) + i] = page.input[i];
      page.input.splice(0, words);
      return records;
    },
    showFrame,
    // the frame bitmap is about to go: what it holds is put into the canvas now
    frameGone() {
      putFrame();
      page.frame = null;
    },
    // the stepped timer: up to limit timer messages in all, after the input
    // so far; resolves once the program has handled them and waits again
    step(limit) {
      const s = page.step;
      if (!s) return Promise.reject(new Error('the page does not step its timer'));
      if (s.waiting) s.waiting.reject(new Error('a step is under way'));
      s.released = page.input.length / 4;
      s.limit = limit;
      return new Promise((resolve, reject) => { s.waiting = { limit, resolve, reject }; });
    },
    stepClock() { return page.step ? page.step.clock : -1; },
    stepLimit() { return page.step ? page.step.limit : -1; },
    stepInput() { return page.step ? page.input.length / 4 - page.step.released : 0; },  // records for the next step
    stepSettled(ticks) {
      const s = page.step, w = s.waiting;
      if (!w || ticks < w.limit || s.released > 0) return;
      s.waiting = null;
      w.resolve(ticks);
    },
    tickTime(ms) {
      const s = page.stats;
      s.ticks++;
      s.tickTotalMs += ms;
      if (ms > s.tickMaxMs) s.tickMaxMs = ms;
    },
    audioOpen, audioClose, audioQueue, audioQueued, audioPause,
    // what the device does: the sink's kind, the context's state and rate, samples played
    audioInfo() {
      const a = page.audio;
      return a ? { kind: a.kind, state: a.ctx.state, rate: a.ctx.sampleRate, played: a.total, dry: a.dry } : null;
    },
    padVisible() { return page.padVisible; },
    // the frame and the on-screen buttons where they are drawn, in CSS
    // pixels of the window; sideways on a touch screen on its side
    controls() {
      const r = page.screen.getBoundingClientRect();
      const k = r.width / page.width;
      const c = page.controls;
      const x = (dx) => r.left + dx * k, y = (dy) => r.top + dy * k;
      const x0 = (page.width - FRAME_SIZE) >> 1, y0 = (page.height - FRAME_SIZE) >> 1;
      return {
        sideways: c.sideways,
        frame: { x: x(x0), y: y(y0), w: FRAME_SIZE * k, h: FRAME_SIZE * k },
        pad: { cx: x(c.pad.cx), cy: y(c.pad.cy), r: c.pad.r * k },
        buttons: c.buttons.map((b) => (b.r !== undefined
          ? { label: b.label, cx: x(b.cx), cy: y(b.cy), r: b.r * k }
          : { label: b.label, x: x(b.x), y: y(b.y), w: b.w * k, h: b.h * k })),
      };
    },
    view() { return page.view; },
    // the controls card of a first start goes up: 1 on a touch screen (the
    // card names its buttons), else 0
    card() {
      page.stats.cards++;
      return page.view === 'display' ? 1 : 0;
    },
    // the program's frame bitmap: address (of RGBA bytes) and size
    frame() { return page.frame ? { pixels: page.frame.pixels, width: page.frame.width, height: page.frame.height } : null; },
    messageBox(title, text) {
      console.warn(title + ': ' + text);
      note(text);
    },
  };

  // the player's options for this page, as index.html?option=hurt-flash=yes
  Module.arguments = ['--data-dir', DATA_DIR];
  for (const option of new URLSearchParams(window.location.search).getAll('option')) {
    Module.arguments.push('--option', option);
  }
  Module.onAbort = (what) => note('Quib cannot run in this browser (' + what + ').');
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);
  Module.preRun = (Module.preRun || []).concat([function () {
    FS.mkdirTree(DATA_DIR);
    addRunDependency('quib-prefs');
    const keep = (bytes) => {
      if (bytes instanceof Uint8Array) {
        FS.writeFile(DATA_DIR + '/' + PREFS_NAME, bytes);
        page.persisted = bytes;
        page.stats.keptBytes = bytes.length;
      }
    };
    openDb()
      .then((db) => {
        page.db = db;
        const copy = takeUnloadCopy();
        return copy !== null ? copy : loadPrefs(db);
      }, (e) => {
        // without IndexedDB the unload copy still carries a reload
        console.warn('quib: progress is kept only for a reload in this browser:', e);
        return takeUnloadCopy();
      })
      .then(keep)
      .catch((e) => console.warn('quib: progress is not kept in this browser:', e))
      .finally(() => removeRunDependency('quib-prefs'));
  }]);
})();
