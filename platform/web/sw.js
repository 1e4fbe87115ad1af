// The service worker: keeps every file of one build for offline play.
// make_page.py puts this build's file list (self.BUILD) above this text, so
// every build is a new worker. The first build a browser meets is kept as the
// page fetches it; a later one is kept whole, beside the old, before it takes
// over, and only when the page asks at its next start, so a page never mixes
// files of two builds. Only this worker's caches are touched: the stickers
// live in IndexedDB, which it never opens.
"use strict";

const BUILD = self.BUILD;
const PREFIX = "zoo-";
const CACHE = PREFIX + BUILD.version;
const gzipOk = typeof DecompressionStream === "function";
const base = new URL("./", self.location).href;

// Each file as the page asks for it: the .gz copy where the page unpacks it.
const wanted = new Map();
for (const f of BUILD.files) {
  const shown = gzipOk && f.gz ? f.gz : f;
  wanted.set(new URL(shown.url, base).href, shown);
}
const indexUrl = new URL("index.html", base).href;

async function sha256(buffer) {
  const d = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The response's body, if it is the file this build lists (whole and unchanged), else null.
async function whole(response, file) {
  if (!response || !response.ok) return null;
  let body;
  try {
    body = await response.arrayBuffer();
  } catch (e) {
    return null;
  }
  if (body.byteLength !== file.bytes || (await sha256(body)) !== file.sha256) return null;
  return body;
}

function stored(body, response) {
  return new Response(body, { status: 200, headers: { "Content-Type": response.headers.get("Content-Type") || "" } });
}

// Every file of the build into its own cache, the old build's copies of unchanged files
// taken over; any file missing or broken and nothing of this build is kept.
async function keepWhole(old) {
  const cache = await caches.open(CACHE);
  try {
    for (const [url, file] of wanted) {
      let body = null;
      for (const name of old) {
        const copy = await (await caches.open(name)).match(url);
        if (copy && (body = await whole(copy.clone(), file))) break;
      }
      let response = null;
      if (!body) {
        response = await fetch(url, { cache: "reload" });
        body = await whole(response.clone(), file);
      }
      if (!body) throw new Error("the new build's " + url + " did not come whole");
      await cache.put(url, stored(body, response || new Response()));
    }
  } catch (e) {
    await caches.delete(CACHE);
    throw e;
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const old = (await caches.keys()).filter((k) => k.startsWith(PREFIX) && k !== CACHE);
      if (old.length === 0) {
        // The first build here: nothing to mix with, so take the page now and keep what it
        // fetches from now on, and the page's own small files it fetched before.
        const cache = await caches.open(CACHE);
        for (const [url, file] of wanted) {
          if (/\/(packs\/|zoo\.)/.test(url)) continue;
          try {
            const response = await fetch(url, { cache: "reload" });
            const body = await whole(response.clone(), file);
            if (body) await cache.put(url, stored(body, response));
          } catch (e) {}
        }
        await self.skipWaiting();
        return;
      }
      await keepWhole(old);
    })()
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const k of await caches.keys()) {
        if (k.startsWith(PREFIX) && k !== CACHE) await caches.delete(k);
      }
      await self.clients.claim();
    })()
  );
});

// The page, at its start, asks a kept new build to take over, and then reloads.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") event.waitUntil(self.skipWaiting());
});

async function answer(request, url, file) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(url);
  if (hit) return hit;
  const response = await fetch(request);
  const body = await whole(response.clone(), file);
  // A file that did not come whole is handed on as it came, and never kept.
  if (body) await cache.put(url, stored(body, response));
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const address = new URL(request.url);
  address.search = "";
  address.hash = "";
  let url = address.href;
  if (request.mode === "navigate" && url === base) url = indexUrl;
  const file = wanted.get(url);
  if (!file) return;
  event.respondWith(answer(request, url, file));
});
