// Plays the program's ring of stereo samples (backend/web/audio.cpp) from its shared memory:
// Int32 [written, read] frame counts at `indices`, then the interleaved samples. The loudest
// sample of every half second goes to the page (for the tests).
'use strict';
class Tintabel3Output extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.counts = new Int32Array(o.memory, o.indices, 2);
    this.samples = new Float32Array(o.memory, o.samples, o.frames * 2);
    this.frames = o.frames;
    this.peak = 0;
    this.since = 0;
  }
  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1];
    const written = Atomics.load(this.counts, 0);
    let read = Atomics.load(this.counts, 1);
    const n = Math.min(left.length, written - read);
    for (let i = 0; i < n; ++i, ++read) {
      const at = (read % this.frames) * 2;
      left[i] = this.samples[at];
      right[i] = this.samples[at + 1];
      this.peak = Math.max(this.peak, Math.abs(left[i]), Math.abs(right[i]));
    }
    Atomics.store(this.counts, 1, read);
    this.since += left.length;
    if (this.since >= sampleRate / 2) {
      this.port.postMessage(this.peak);
      this.peak = 0;
      this.since = 0;
    }
    return true;
  }
}
registerProcessor('tintabel3-output', Tintabel3Output);
