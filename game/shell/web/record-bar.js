// The page's bar beyond the keys: sending the best record with the replay of its game to the
// ranking, and the controls of a watched replay. The game (game.js) calls the gamePage
// methods defined here; no request leaves the page's origin.
"use strict";
(function () {
  const page = window.gamePage;
  const $ = function (id) { return document.getElementById(id); };
  const sendOpen = $("send-open");
  const form = $("send-form");
  const record = $("send-record");
  const answer = $("send-answer");
  const ranking = "/ranking/mof_ranking.cgi";
  let replay = null;  // the best record's replay file, as bytes

  // The bar's height changes as its parts show: the picture is fitted again.
  function refit() { window.dispatchEvent(new Event("resize")); }

  // A watched replay that cannot be played still offers the way back to the ranking.
  const watchMode = new URLSearchParams(location.search).has("watch");
  if (watchMode) document.body.classList.add("watching");
  const fail = page.fail;
  page.fail = function (text) {
    if (watchMode && !navigator.onLine)
      text = "オフラインです。再生を見るにはネットワークが必要です (offline: watching a replay needs the network). " + text;
    fail.call(page, text);
    if (watchMode) $("watch-back").hidden = false;
  };

  // The score of a replay file as the ranking writes it: the high part, then nine digits.
  function replayScore(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const high = view.getUint32(20, true);
    const low = view.getUint32(24, true);
    return {
      score: high > 0 ? high + String(low).padStart(9, "0") : String(low),
      chain: view.getUint32(28, true),
      level: view.getUint32(32, true)
    };
  }

  function link(href, text) {
    const a = document.createElement("a");
    a.href = href;
    a.textContent = text;
    return a;
  }

  function showAnswer(parts, ok) {
    answer.replaceChildren.apply(answer, parts);
    answer.className = ok ? "ok" : "refused";
  }

  page.replayChanged = function (bytes) {
    replay = bytes;
    sendOpen.hidden = replay === null;
    if (replay === null) {
      form.hidden = true;
      refit();
      return;
    }
    const numbers = replayScore(replay);
    record.textContent = "スコア " + numbers.score + " / 最大チェイン " + numbers.chain +
        " / レベル " + numbers.level + " (score, max chain, level)";
  };

  sendOpen.addEventListener("click", function () {
    form.hidden = !form.hidden;
    refit();
    if (!form.hidden) $("send-name").focus();
  });
  $("send-close").addEventListener("click", function () {
    form.hidden = true;
    refit();
    document.getElementById("canvas").focus();
  });

  // The replay goes as the body; the name and comment in the query, where the ranking's
  // script reads them. The server checks them and re-plays the game; its answer is shown.
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    if (replay === null) return;
    // The record stays stored: it can be sent once the network is back.
    if (!navigator.onLine) {
      showAnswer(["オフラインです。ネットワークにつながってから送信してください (offline: send it when online)"], false);
      return;
    }
    const query = "?v2=" + encodeURIComponent($("send-name").value) +
        "&v5=" + encodeURIComponent($("send-comment").value) + "&format=json";
    const button = form.querySelector("button[type=submit]");
    button.disabled = true;
    showAnswer(["送信中… (sending)"], true);
    fetch(ranking + query, {
      method: "POST",
      headers: { "Content-Type": "application/octet-stream" },
      body: replay
    }).then(function (response) {
      return response.text().then(function (text) {
        let json = null;
        try { json = JSON.parse(text); } catch (e) { json = null; }
        if (json && json.stored) {
          showAnswer(["検証済みの記録として登録しました (stored and verified): スコア " +
                      json.score + " / チェイン " + json.chain + " / レベル " + json.level + " ",
                      link(ranking, "ランキング (ranking)"), " ",
                      link(json.watch, "再生を見る (watch it)")], true);
          answer.dataset.entry = String(json.id);
          refit();
        } else {
          const reason = json && json.error ? json.error
                                            : "the ranking answered " + response.status;
          showAnswer(["登録されませんでした (not stored): " + reason], false);
          refit();
        }
      });
    }).catch(function (error) {
      showAnswer(["送信できませんでした (could not send): " + error.message], false);
    }).finally(function () {
      button.disabled = false;
    });
  });

  // Watching: the speed buttons, the frame counter and, at the end, the way back.
  const controls = $("watch-controls");
  const counter = $("watch-frame");
  let total = 0;
  let ended = false;

  page.watching = function (frames) {
    total = frames;
    document.body.classList.add("watching");
    controls.hidden = false;
    refit();
    const tick = function () {
      counter.textContent = "フレーム (frame) " + Module._web_watch_frame() + " / " + total;
      if (!ended) requestAnimationFrame(tick);
    };
    tick();
  };

  page.watchEnded = function (disagreement) {
    ended = true;
    counter.textContent = "フレーム (frame) " + Module._web_watch_frame() + " / " + total;
    $("watch-back").hidden = false;
    const note = $("watch-note");
    note.textContent = disagreement === ""
        ? "再生終了 (the replay has ended)"
        : "この再生は記録と一致しません (this replay does not reach its record): " + disagreement;
    note.hidden = false;
    refit();
  };

  for (const button of controls.querySelectorAll("button[data-speed]")) {
    button.addEventListener("click", function () {
      Module._web_watch_speed(Number(button.dataset.speed));
      for (const other of controls.querySelectorAll("button[data-speed]")) {
        other.classList.toggle("on", other === button);
      }
    });
  }
})();
