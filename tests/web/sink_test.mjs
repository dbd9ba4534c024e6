// SPDX-License-Identifier: GPL-3.0-or-later
// The page's audio sink (web/sink.js) on its own: what it plays of the
// queued chunks at the context's rate, and how many stream samples it says
// it played (which paces the game's mixer).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = fs.readFileSync(path.resolve(here, '../../web/sink.js'), 'utf8');
const QuibSink = new Function(new Function(source + '; return QuibSinkSource;')() + '; return QuibSink;')();

const ramp = (from, count) => Float32Array.from({ length: count }, (_, i) => (from + i) / 1000);

// Plays quanta of `quantum` frames; the frames and the played counts.
function play(sink, quanta, quantum) {
  const frames = [];
  const played = [];
  for (let q = 0; q < quanta; q++) {
    const out = new Float32Array(quantum);
    played.push(sink.fill(out));
    frames.push(...out);
  }
  return { frames, played };
}

test('at the stream rate every sample plays once, across chunks, then silence', () => {
  const sink = new QuibSink(1);
  sink.take({ gen: 0, samples: ramp(1, 100) });
  sink.take({ gen: 0, samples: ramp(101, 100) });
  const { frames, played } = play(sink, 3, 128);
  assert.deepEqual(played, [128, 72, 0]);
  for (let i = 0; i < 200; i++) assert.equal(frames[i], Math.fround((i + 1) / 1000), 'frame ' + i);
  assert.ok(frames.slice(200).every((v) => v === 0));
});

test('at a faster context rate the stream is stretched and counted in stream samples', () => {
  const cases = [
    { rate: 48000, quantum: 128 },
    { rate: 44100, quantum: 128 },
    { rate: 24000, quantum: 256 },
  ];
  for (const c of cases) {
    const sink = new QuibSink(22050 / c.rate);
    sink.take({ gen: 0, samples: ramp(0, 2048) });
    const { frames, played } = play(sink, 80, c.quantum);
    const total = played.reduce((a, b) => a + b, 0);
    assert.equal(total, 2048, c.rate + ' Hz: every sample counted once');
    const sounding = frames.findLastIndex((v) => v !== 0) + 1;
    assert.ok(Math.abs(sounding - (2048 * c.rate) / 22050) <= 2, c.rate + ' Hz: ' + sounding + ' frames');
    // nearest-sample reading never goes back
    for (let i = 1; i < sounding; i++) assert.ok(frames[i] >= frames[i - 1], c.rate + ' Hz at ' + i);
  }
});

test('a reset drops what was queued, and chunks of an older stream are ignored', () => {
  const sink = new QuibSink(1);
  sink.take({ gen: 0, samples: ramp(1, 500) });
  sink.take({ reset: true, gen: 1 });
  sink.take({ gen: 0, samples: ramp(1, 500) });  // posted before the reset arrived
  assert.equal(play(sink, 1, 128).played[0], 0);
  sink.take({ gen: 1, samples: ramp(7, 10) });
  const { frames, played } = play(sink, 1, 128);
  assert.equal(played[0], 10);
  assert.equal(frames[0], Math.fround(7 / 1000));
});
