// Keeps the game's files so that it starts with the network gone. One cache per build
// (scripts/web puts the build's fingerprint in its name); the first visit fills it, an
// activated new build drops the old ones. The game's files come from the cache first:
// they only change with a new build, and a new build comes with a new service worker.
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
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const file = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (file !== null && (file === '' || FILES.includes(file))) {
    // The game's own files: from the cache, whatever the query (page options).
    event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request))));
    return;
  }
  // Anything else (a remote configuration served beside the game): the network first,
  // the last copy when offline.
  event.respondWith(caches.open(CACHE).then((cache) => fetch(request).then((response) => {
    if (response.ok) cache.put(request, response.clone());
    return response;
  }).catch(() => cache.match(request).then((hit) => hit || Response.error()))));
});
