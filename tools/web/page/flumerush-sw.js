// The service worker: keeps the whole site in the browser's cache, so a second
// visit starts without waiting for the network (and with none at all), and an
// installed game opens like an app. The build stamps the version and the list;
// a new version fetches the site afresh and drops the old copy once it is ready.
'use strict';
const kVersion = '@VERSION@';
const kFiles = '@FILES@';
const kCache = 'flumerush-' + kVersion;

self.addEventListener('install', (event) => {
  // Revalidated, not refetched: the first visit's downloads are mostly in the HTTP cache.
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('flumerush-') && k !== kCache).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Kept files from the cache (the address's flags do not matter); anything else,
// such as a single level, from the network first and the cache when offline.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    try {
      return await fetch(request);
    } catch (e) {
      const level = /\/levels\/(Stage\d+\.json)$/.exec(new URL(request.url).pathname);
      const pack = level && await cache.match('levels/levels.json');
      if (pack) {
        const text = (await pack.json())['Prefabs/Stages/' + level[1]];
        if (text) return new Response(text, { headers: { 'Content-Type': 'application/json' } });
      }
      throw e;
    }
  }));
});
