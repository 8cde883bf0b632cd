// The web platform's side in JavaScript: every function the game's C++ calls in the page, one
// library (emcc --js-library) for the shell, input and audio alike. Each is declared
// extern "C" in the C++ file that calls it. Pointers arrive as numbers into the heap; texts
// are UTF-8 and read with UTF8ToString.
mergeInto(LibraryManager.library, {
    // ---- the page: its address, local storage and the calendar clock (browser_page.cpp)

    js_query: function () {
        const text = location.search || "";
        const size = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        return buffer;
    },
    js_query__deps: ['malloc'],

    // The value's UTF-16 code units in a new buffer (its length in *length), or null when there
    // is no value or storage cannot be reached.
    js_read_storage: function (key, length) {
        let value = null;
        try { value = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { value = null; }
        if (value === null) return 0;
        const buffer = _malloc(value.length * 2 + 2);
        for (let i = 0; i < value.length; ++i) HEAPU16[(buffer >> 1) + i] = value.charCodeAt(i);
        HEAP32[length >> 2] = value.length;
        return buffer;
    },
    js_read_storage__deps: ['malloc'],

    js_write_storage: function (key, units, length) {
        let value = "";
        for (let i = 0; i < length; ++i) value += String.fromCharCode(HEAPU16[(units >> 1) + i]);
        try { window.localStorage.setItem(UTF8ToString(key), value); return 1; } catch (e) { return 0; }
    },

    js_remove_storage: function (key) {
        try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
    },

    js_calendar_seconds: function () {
        return Math.floor(Date.now() / 1000);
    },

    // ---- the replays the page offers, fetches and watches (replay_page.cpp)

    // Hands the page a copy of the best record's replay (none when `size` is 0), for sending.
    js_offer_replay: function (bytes, size) {
        if (window.gamePage && window.gamePage.replayChanged)
            window.gamePage.replayChanged(size > 0 ? HEAPU8.slice(bytes, bytes + size) : null);
    },

    // Tells the page that a replay is being played back, and how many frames it holds.
    js_report_watching: function (frames) {
        if (window.gamePage && window.gamePage.watching) window.gamePage.watching(frames);
    },

    // Tells the page that the replay has been played to its end; `disagreement` says why the game
    // played back is not the replay's record, empty when it is.
    js_report_watch_ended: function (disagreement) {
        if (window.gamePage && window.gamePage.watchEnded)
            window.gamePage.watchEnded(UTF8ToString(disagreement));
    },

    // Fetches the ranking's replay at "/ranking/replay/" + `name` ("ID", or "ID/SHA256": the
    // address that names its bytes, which caches keep) and hands its bytes to
    // web_watch_replay, or the reason it could not be had to web_watch_failed.
    js_fetch_replay: function (name) {
        const address = UTF8ToString(name);
        const id = address.split("/")[0];
        const failed = function (text) {
            const size = lengthBytesUTF8(text) + 1;
            const buffer = _malloc(size);
            stringToUTF8(text, buffer, size);
            Module._web_watch_failed(buffer);
            _free(buffer);
        };
        fetch("/ranking/replay/" + address, { cache: "default" }).then(function (response) {
            if (response.status === 404) throw new Error("the ranking holds no replay for entry " + id);
            if (!response.ok) throw new Error("the ranking answered " + response.status);
            return response.arrayBuffer();
        }).then(function (data) {
            const bytes = new Uint8Array(data);
            const buffer = _malloc(Math.max(bytes.length, 1));
            HEAPU8.set(bytes, buffer);
            Module._web_watch_replay(buffer, bytes.length);
            _free(buffer);
        }).catch(function (error) {
            failed(error && error.message ? error.message : String(error));
        });
    },
    js_fetch_replay__deps: ['malloc', 'free'],

    // ---- the page's game: failures and start (game_main.cpp)

    // Shows a failure on the page in place of the game.
    reportFailure: function (text) {
        if (window.gamePage) window.gamePage.fail(UTF8ToString(text));
    },

    // Tells the page that the game runs.
    reportStarted: function () {
        if (window.gamePage) window.gamePage.started();
    },

    // ---- input (web_input_platform.cpp)

    // Whether the visitor is typing into a field of the page (the form that sends a record).
    typingInField: function () {
        const active = document.activeElement;
        return active && (active.tagName === "INPUT" || active.tagName === "TEXTAREA") ? 1 : 0;
    },

    // ---- the audio stream (web_audio_stream.cpp)

    // Prepares the stream; answers the rate the mixer renders at, or 0 without Web Audio. The
    // context itself is made at the visitor's first key press, click or touch, the moment a
    // browser lets sound start: made earlier it would only wait suspended, and making it can take
    // a noticeable part of a second, which the page would spend before its first picture. It is
    // asked for the stream's own rate, so the mixer's rate is known from the start; the browser
    // converts it to the device's.
    openAudioStream: function (exposeForTests, rate) {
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
    },

    // Frames to render now: enough to keep ~100 ms queued while playing; otherwise the frames
    // of the time passed since the last call (at most a second), which are then dropped.
    audioFramesWanted: function () {
        const stream = Module.audioStream;
        const now = performance.now();
        const elapsed = now - stream.last;
        stream.last = now;
        const rate = stream.rate;
        if (stream.ready && stream.context.state === "running") {
            return Math.max(0, Math.round(rate / 10) - (stream.sent - stream.played));
        }
        return Math.min(Math.round(elapsed * rate / 1000), rate);
    },

    // Queues `frames` stereo frames at `samples` for playing, or drops them while not playing.
    sendAudio: function (samples, frames) {
        const stream = Module.audioStream;
        if (!stream.ready || stream.context.state !== "running") return;
        const first = samples >> 1;
        stream.send(HEAP16.slice(first, first + 2 * frames));
        stream.sent += frames;
    },
});
