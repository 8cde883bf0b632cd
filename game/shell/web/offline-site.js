// Keeping the site for playing without a network (the service worker site-worker.js), and
// saying so when the network is gone: the ranking, sending and watching need it.
"use strict";
(function () {
  const note = document.getElementById("offline-note");
  function showNetwork() {
    note.hidden = navigator.onLine;
    window.dispatchEvent(new Event("resize"));  // the bar changed: the layout follows
  }
  window.addEventListener("online", showNetwork);
  window.addEventListener("offline", showNetwork);
  showNetwork();

  // Service workers exist only in a secure context (https, or http on this machine).
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  const container = navigator.serviceWorker;
  const ranBefore = container.controller !== null;
  // A page the visitor has not used yet takes a new build at once (it reloads); one in use
  // keeps its build, and the new one takes over when the page is closed.
  let used = false;
  for (const type of ["keydown", "touchstart", "pointerdown"])
    window.addEventListener(type, function () { used = true; }, { capture: true, passive: true });
  function offer(worker) {
    if (!used && ranBefore) worker.postMessage("take-over");
  }
  let reloading = false;
  container.addEventListener("controllerchange", function () {
    if (!ranBefore || reloading) return;
    reloading = true;
    location.reload();
  });
  container.register("site-worker.js").then(function (registration) {
    if (registration.waiting) offer(registration.waiting);
    registration.addEventListener("updatefound", function () {
      const worker = registration.installing;
      worker.addEventListener("statechange", function () {
        if (worker.state === "installed") offer(worker);
      });
    });
  }).catch(function () { /* no worker: the site needs the network as before */ });
})();
