// The page's offline worker: keeps the page's files, so that after one visit the page opens and
// runs without the network. The cache's name comes from the files' digest: a new version of
// the page installs its own cache, takes over at once, and deletes the caches of the old one.
const cacheName = "@CACHE@";
const files = "@FILES@"; // the list of the page's files, written in when the page is built

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(files))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith("mcpi-") && name !== cacheName)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// The page's files from the cache (a link to a run differs only in its query), anything else
// from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches
      .open(cacheName)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit ?? fetch(event.request)),
  );
});
