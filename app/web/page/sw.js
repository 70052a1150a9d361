// Keeps the game's files so that it starts with the network gone. One cache per build
// (scripts/web puts the build's fingerprint in its name); the first visit fills it, an
// activated new build drops the old ones. Files come from the cache first: they only
// change with a new build, and a new build comes with a new service worker.
'use strict';
const CACHE = 'pizzeria-@BUILD@';
const FILES = [
  './', 'index.html', 'pizzeria.js', 'pizzeria.wasm', 'pizzeria.data', 'pizzeria.data.js',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('pizzeria-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request).then((response) => {
      if (response.ok) cache.put(request, response.clone());
      return response;
    }))));
});
