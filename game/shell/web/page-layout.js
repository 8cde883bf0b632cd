// Where the picture, the bar and the touch areas go on each screen, and what the touch areas
// send to the game.
//   desktop (no touch, or watching a replay): the picture centred, whole multiples of 640x480
//     where one fits, the bar under it;
//   landscape touch: the picture as tall as the screen (whole multiples where one fits), the
//     touch areas in the margins beside it, never over it; the picture shrinks to leave each
//     margin at least MARGIN_MIN wide. The bar stands at the top of one margin. The areas are
//     split (moving on the left, jumping on the right) or all on one side, as the player chose
//     (kept in local storage);
//   portrait touch: the picture across the top at full width (shrunk only to leave the areas
//     TOUCH_HEIGHT_MIN), the bar under it, the areas below.
// Every active finger counts: the keys held are those of the areas under the fingers now, so
// left and jump work together and a finger sliding from one area to the next follows it.
"use strict";
(function () {
  const WIDTH = 640, HEIGHT = 480;
  const MARGIN_MIN = 128;        // a landscape margin: two thumb-wide areas side by side
  const TOUCH_HEIGHT_MIN = 200;  // the areas under the picture in portrait
  const GAP = 6;
  const SIDES = ["split", "right", "left"];
  const SIDE_KEY = "touch-side";

  const body = document.body;
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("canvas");
  const bar = document.getElementById("bar");
  const form = document.getElementById("send-form");
  const touchLayer = document.getElementById("touch");
  const sideButton = document.getElementById("touch-side");
  const areas = Array.from(touchLayer.querySelectorAll("div[data-key]"));
  const area = function (key) { return areas.find(function (a) { return a.dataset.key === key; }); };
  const left = area("37"), right = area("39"), jump = area("90");

  function query(text) { return window.matchMedia ? window.matchMedia(text) : { matches: false }; }
  const coarse = query("(pointer: coarse)");
  const touchOnly = query("(hover: none) and (pointer: coarse)");
  let touched = false;  // a touch was seen: the screen has touch whatever the media say

  function storedSide() {
    try {
      const side = localStorage.getItem(SIDE_KEY);
      return SIDES.includes(side) ? side : "split";
    } catch (e) {
      return "split";
    }
  }
  let side = storedSide();

  function mode() {
    if (!(coarse.matches || touched) || body.classList.contains("watching")) return "desktop";
    return window.innerWidth > window.innerHeight ? "landscape" : "portrait";
  }

  function place(element, x, y, width, height) {
    const style = element.style;
    style.left = Math.round(x) + "px";
    style.top = Math.round(y) + "px";
    if (width !== undefined) style.width = Math.round(width) + "px";
    if (height !== undefined) style.height = Math.round(height) + "px";
  }

  function clear(element) { element.removeAttribute("style"); }

  // Whole multiples of the picture where one fits (crisp pixels) unless the picture is to span
  // the width, else scaled to fit.
  function sizeCanvas(scale, spanning) {
    if (scale >= 1 && !spanning) scale = Math.floor(scale);
    const width = Math.round(WIDTH * scale), height = Math.round(HEIGHT * scale);
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    return { width: width, height: height };
  }

  function desktop() {
    for (const element of [bar, touchLayer, ...areas]) clear(element);
    canvas.style.left = canvas.style.top = "";
    const height = window.innerHeight - (document.fullscreenElement ? 0 : bar.offsetHeight);
    sizeCanvas(Math.min(window.innerWidth / WIDTH, height / HEIGHT));
  }

  // Areas side by side filling a box.
  function row(list, x, y, width, height) {
    list.forEach(function (element, i) {
      place(element, x + i * width / list.length, y, width / list.length, height);
    });
  }

  function landscape(width, height) {
    const field = sizeCanvas(Math.min(height / HEIGHT, (width - 2 * MARGIN_MIN) / WIDTH));
    const fieldX = Math.floor((width - field.width) / 2);
    place(canvas, fieldX, Math.floor((height - field.height) / 2));
    const margin = fieldX - GAP;  // each area keeps a gap from the picture
    const leftX = 0, rightX = fieldX + field.width + GAP;
    // The bar stands in the margin that keeps the moving areas or none at all.
    const barX = side === "left" ? rightX : leftX;
    place(bar, barX + GAP, GAP, margin - 2 * GAP);
    bar.style.height = "";
    const barBottom = bar.offsetTop + bar.offsetHeight + GAP;
    if (side === "split") {
      row([left, right], leftX, barBottom, margin, height - barBottom);
      place(jump, rightX, 0, margin, height);
    } else {
      const x = side === "right" ? rightX : leftX;
      place(jump, x, 0, margin, Math.floor(height / 2));
      row([left, right], x, Math.floor(height / 2), margin, height - Math.floor(height / 2));
    }
  }

  function portrait(width, height) {
    place(bar, 0, 0, width);
    bar.style.height = "";
    const barHeight = bar.offsetHeight;
    const field = sizeCanvas(Math.min(width / WIDTH, (height - barHeight - TOUCH_HEIGHT_MIN) / HEIGHT),
                             true);
    place(canvas, Math.floor((width - field.width) / 2), 0);
    place(bar, 0, field.height, width);
    const top = field.height + barHeight + GAP;
    row([left, right], 0, top, width / 2, height - top);
    place(jump, width / 2, top, width / 2, height - top);
  }

  function layout() {
    const now = mode();
    body.classList.toggle("touch", touched || coarse.matches);
    body.classList.toggle("touch-only", touchOnly.matches);
    body.classList.toggle("landscape", now === "landscape");
    body.classList.toggle("portrait", now === "portrait");
    // The form to send a record covers the screen while it is open, so no area lies under it.
    body.classList.toggle("form-open", !form.hidden);
    sideButton.textContent = "操作 (controls): " +
        { split: "左右 (split)", right: "右 (right)", left: "左 (left)" }[side];
    if (now === "landscape") landscape(window.innerWidth, window.innerHeight);
    else if (now === "portrait") portrait(window.innerWidth, window.innerHeight);
    else desktop();
  }

  window.addEventListener("resize", layout);
  document.addEventListener("fullscreenchange", layout);
  for (const list of [coarse, touchOnly]) {
    if (list.addEventListener) list.addEventListener("change", layout);
  }
  window.addEventListener("gamepadconnected", function () { body.classList.add("gamepad"); });

  sideButton.addEventListener("click", function () {
    side = SIDES[(SIDES.indexOf(side) + 1) % SIDES.length];
    try { localStorage.setItem(SIDE_KEY, side); } catch (e) { /* kept for this visit only */ }
    layout();
  });

  document.getElementById("fullscreen").addEventListener("click", function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).then(function () {
        // Phones turn to landscape where the browser allows it; others refuse, and that is fine.
        if (mode() !== "desktop" && screen.orientation && screen.orientation.lock)
          return screen.orientation.lock("landscape");
      }).catch(function () { /* refused: the page stays as it is */ });
    }
    canvas.focus();
  });

  // The fingers: the keys held are those of the areas under the fingers now.
  const held = new Set();
  function keyAt(x, y) {
    for (const element of areas) {
      const box = element.getBoundingClientRect();
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return element.dataset.key;
    }
    return null;
  }
  function follow(event) {
    const now = new Set();
    if (!body.classList.contains("watching") && !body.classList.contains("form-open")) {
      for (const finger of event.touches) {
        const key = keyAt(finger.clientX, finger.clientY);
        if (key) now.add(key);
      }
    }
    for (const key of new Set([...held, ...now])) {
      const down = now.has(key);
      if (down === held.has(key)) continue;
      if (down) held.add(key); else held.delete(key);
      area(key).classList.toggle("on", down);
      if (window.Module && Module._web_touch) Module._web_touch(Number(key), down ? 1 : 0);
    }
  }
  // Buttons, links and fields of the bar keep their usual touch; elsewhere the page neither
  // scrolls, zooms, selects nor refreshes.
  function onTouch(event) {
    if (!touched) {
      touched = true;
      layout();
    }
    follow(event);
    const target = event.target;
    if (!(target instanceof Element) || !target.closest("#bar, a, button, input, label"))
      event.preventDefault();
  }
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"])
    document.addEventListener(type, onTouch, { passive: false });

  layout();
})();
