// The game's sound in the browser: a queue of 16-bit stereo PCM blocks sent by the
// WebAssembly side, played out in the audio thread. Loaded twice: as the AudioWorklet
// module (where it registers the "pcm-player" processor) and as a plain script of the page,
// whose PcmQueue then serves the ScriptProcessorNode used where there is no AudioWorklet.
"use strict";

class PcmQueue {
  constructor() {
    this.blocks = [];   // Int16Array of interleaved left/right samples each
    this.offset = 0;    // next frame of blocks[0]
    this.played = 0;    // frames taken from the queue so far
    this.loud = 0;      // of those, frames that put out anything but silence
    this.starved = 0;   // frames of silence put out because the queue ran dry mid-stream
  }

  push(block) {
    this.blocks.push(block);
  }

  // Fills the two channel arrays; once the queue runs dry, the rest is silence.
  pull(left, right) {
    let i = 0;
    while (i < left.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const frames = block.length >> 1;
      while (i < left.length && this.offset < frames) {
        const l = block[2 * this.offset];
        const r = block[2 * this.offset + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        if (left[i] !== 0 || right[i] !== 0) this.loud++;
        this.played++;
        this.offset++;
        i++;
      }
      if (this.offset >= frames) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    if (this.played > 0) this.starved += left.length - i;
    left.fill(0, i);
    right.fill(0, i);
  }

  stats() {
    return { played: this.played, loud: this.loud, starved: this.starved };
  }
}

if (typeof AudioWorkletProcessor !== "undefined") {
  class PcmPlayer extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new PcmQueue();
      this.calls = 0;
      this.port.onmessage = (event) => this.queue.push(event.data);
    }

    process(inputs, outputs) {
      const output = outputs[0];
      this.queue.pull(output[0], output[1] || output[0]);
      // Tells the page how far playing has gone, every few blocks of 128 frames.
      if (++this.calls % 4 === 0) this.port.postMessage(this.queue.stats());
      return true;
    }
  }
  registerProcessor("pcm-player", PcmPlayer);
}
