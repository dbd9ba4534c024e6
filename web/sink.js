// SPDX-License-Identifier: GPL-3.0-or-later
// The page's audio sink (web/page.js), as source text: it plays queued
// chunks of samples at the stream's rate (read with a fractional step when
// the context runs at another rate) and tells how many it played. It runs as
// an AudioWorklet in the worklet's own scope, or on the page's thread where
// the browser has none (plain http from another host).

var QuibSinkSource = `
class QuibSink {
  constructor(step) { this.chunks = []; this.pos = 0; this.frac = 0; this.step = step; this.gen = 0; this.dry = 0; }
  take(m) {
    if (m.reset) { this.chunks = []; this.pos = 0; this.frac = 0; this.gen = m.gen; }
    else if (m.gen === this.gen) this.chunks.push(m.samples);
  }
  fill(out) {
    let played = 0;
    for (let i = 0; i < out.length; i++) {
      const chunk = this.chunks[0];
      if (chunk === undefined) { out[i] = 0; continue; }
      out[i] = chunk[this.pos];
      this.frac += this.step;
      while (this.frac >= 1) {
        this.frac -= 1;
        this.pos++;
        played++;
        if (this.pos >= this.chunks[0].length) {
          this.chunks.shift();
          this.pos = 0;
          if (this.chunks.length === 0) {
            this.frac = 0;
            if (i + 1 < out.length) this.dry++;  // ran out within a quantum: the stream came late or ended
            break;
          }
        }
      }
    }
    return played;
  }
}
if (typeof AudioWorkletProcessor !== 'undefined') {
  class QuibSinkProcessor extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.sink = new QuibSink(options.processorOptions.step);
      this.unreported = 0;
      this.port.onmessage = (e) => this.sink.take(e.data);
    }
    process(inputs, outputs) {
      const out = outputs[0];
      this.unreported += this.sink.fill(out[0]);
      for (let c = 1; c < out.length; c++) out[c].set(out[0]);
      if (this.unreported > 0) {
        this.port.postMessage({ gen: this.sink.gen, played: this.unreported, dry: this.sink.dry });
        this.unreported = 0;
      }
      return true;
    }
  }
  registerProcessor('quib-sink', QuibSinkProcessor);
}
`;
