#include "web_audio_stream.h"

#include <emscripten.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kBlockFrames = 2048;

// clang-format off
// Prepares the stream; answers the rate the mixer renders at, or 0 without Web Audio. The
// context itself is made at the visitor's first key press, click or touch, the moment a
// browser lets sound start: made earlier it would only wait suspended, and making it can take
// a noticeable part of a second, which the page would spend before its first picture. It is
// asked for the stream's own rate, so the mixer's rate is known from the start; the browser
// converts it to the device's.
EM_JS(int, openAudioStream, (int exposeForTests, int rate), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const stream = { context: null, rate: rate, kind: "", ready: false, sent: 0, played: 0,
                     loud: 0, starved: 0, last: performance.now(), send: null };
    Module.audioStream = stream;
    const onStats = function (stats) {
        stream.played = stats.played;
        stream.loud = stats.loud;
        stream.starved = stats.starved;
    };

    function useScriptProcessor(context) {
        const queue = new PcmQueue();
        const node = context.createScriptProcessor(1024, 0, 2);
        node.onaudioprocess = function (event) {
            queue.pull(event.outputBuffer.getChannelData(0), event.outputBuffer.getChannelData(1));
            onStats(queue.stats());
        };
        node.connect(context.destination);
        stream.send = function (block) { queue.push(block); };
        stream.kind = "script-processor";
        stream.ready = true;
    }

    function open() {
        let context;
        try {
            context = new Context({ latencyHint: "interactive", sampleRate: rate });
        } catch (e) {
            return;  // no context at this rate: the game stays silent
        }
        stream.context = context;
        if (context.audioWorklet) {
            context.audioWorklet.addModule("pcm-player.js").then(function () {
                const node = new AudioWorkletNode(context, "pcm-player",
                                                  { numberOfInputs: 0, outputChannelCount: [2] });
                node.port.onmessage = function (event) { onStats(event.data); };
                node.connect(context.destination);
                stream.send = function (block) { node.port.postMessage(block, [block.buffer]); };
                stream.kind = "worklet";
                stream.ready = true;
            }).catch(function () { useScriptProcessor(context); });
        } else {
            useScriptProcessor(context);
        }
    }

    const start = function () {
        if (!stream.context) open();
        if (stream.context && stream.context.state !== "running") stream.context.resume();
    };
    for (const type of ["keydown", "pointerdown", "touchstart", "touchend"]) {
        window.addEventListener(type, start, { capture: true, passive: true });
    }
    if (exposeForTests) window.gameAudio = stream;
    return rate;
});

// Frames to render now: enough to keep ~100 ms queued while playing; otherwise the frames
// of the time passed since the last call (at most a second), which are then dropped.
EM_JS(int, audioFramesWanted, (), {
    const stream = Module.audioStream;
    const now = performance.now();
    const elapsed = now - stream.last;
    stream.last = now;
    const rate = stream.rate;
    if (stream.ready && stream.context.state === "running") {
        return Math.max(0, Math.round(rate / 10) - (stream.sent - stream.played));
    }
    return Math.min(Math.round(elapsed * rate / 1000), rate);
});

// Queues `frames` stereo frames at `samples` for playing, or drops them while not playing.
EM_JS(void, sendAudio, (const std::int16_t* samples, int frames), {
    const stream = Module.audioStream;
    if (!stream.ready || stream.context.state !== "running") return;
    const first = samples >> 1;
    stream.send(HEAP16.slice(first, first + 2 * frames));
    stream.sent += frames;
});
// clang-format on

}  // namespace

WebAudioStream::WebAudioStream(bool exposeForTests)
    : sampleRate_(static_cast<std::uint32_t>(
          openAudioStream(exposeForTests ? 1 : 0, static_cast<int>(kStreamRate)))),
      block_(2 * kBlockFrames) {}

void WebAudioStream::pump(SoftwareMixer& mixer) {
    if (sampleRate_ == 0) return;
    auto wanted = static_cast<std::uint32_t>(std::max(0, audioFramesWanted()));
    while (wanted > 0) {
        const std::uint32_t frames = std::min(wanted, kBlockFrames);
        mixer.render(block_.data(), frames);
        sendAudio(block_.data(), static_cast<int>(frames));
        wanted -= frames;
    }
}
