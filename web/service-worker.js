// Keeps a copy of the game so it starts and plays offline after the first visit. A new build changes
// VERSION (scripts/web.sh writes it), which replaces the copy.
const VERSION = 'quiver-@VERSION@';
const FILES = ['./', 'index.html', 'quiver.js', 'quiver.wasm', 'quiver.data', 'manifest.webmanifest',
  'icon-256.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files come from the copy; anything else (remote configuration, scores) goes to the
// network as usual.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  event.respondWith(caches.open(VERSION).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
