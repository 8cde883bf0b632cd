// The service worker that keeps the game's site for playing without a network. Each build of
// the site is one cache, named by the build (the build writes the name and the file list in);
// a build is installed whole or not at all, and the cache of the build before is removed once
// this one takes over, so a page is never put together from two builds. The ranking and the
// replays it serves are never kept: they come from the network or not at all.
"use strict";
const BUILD = "@SITE_BUILD@";
const FILES = [@SITE_FILES@];
const PREFIX = "game-site-";
const CACHE = PREFIX + BUILD;
const SCOPE = new URL("./", self.location.href).pathname;

self.addEventListener("install", function (event) {
  // Every file from the server itself, not from the browser's HTTP cache.
  const requests = FILES.map(function (file) { return new Request(file, { cache: "no-cache" }); });
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(requests);
  }).catch(function (error) {
    return caches.delete(CACHE).then(function () { throw error; });
  }));
});

// Taking over: the kept builds before this one go, and the open pages are this worker's (on a
// first visit the page itself, so that it runs offline from now on).
self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith(PREFIX) && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// A page that has not been played yet asks the new build to take over at once (it reloads).
self.addEventListener("message", function (event) {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin ||
      !url.pathname.startsWith(SCOPE)) return;
  // The page answers every query (seed, watch, ...) from the same file.
  const page = url.pathname === SCOPE || url.pathname === SCOPE + "index.html";
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? SCOPE : request, { ignoreSearch: page });
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
