// Keeps the game's files so that, once loaded, it starts without a network. Every build
// names its own cache (scripts/build-web.sh fills in the name), so a new build is fetched
// whole and the old one deleted; until then the page is served from the cache.
const CACHE = "minigolf-@BUILD@";
const FILES = ["./", "index.html", "minigolf.js", "minigolf.wasm", "minigolf.data", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("minigolf-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The game's own files come from the cache first; anything else (a remote configuration)
// goes to the network as usual.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
