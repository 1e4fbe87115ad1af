// What the offline tests add to the shared driver: a server of their own on
// the page's address that a test can stop, start again, point at another
// build, or make send a file badly; and what the page's service worker has
// kept. Each test requires this in place of page_driver.js.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");
const driver = require("./page_driver");

const { check } = driver;

// A plain static server, as the shared driver's, that can also answer a file
// (by its path) badly: "missing" (404), "cut" (the body stops half-way and the
// answer ends as if that were all), "dropped" (half the body, then the
// connection breaks), or held until released.
class Server {
  constructor(root) {
    this.root = path.resolve(root);
    this.rules = {};
    this.held = {};
    this.requests = [];
    this.sockets = new Set();
  }

  answer(req, res) {
    let name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    this.requests.push(name);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(this.root, path.normalize(name));
    const rule = this.rules[name.slice(1)];
    if (rule === "missing" || !file.startsWith(this.root)) {
      res.writeHead(404).end();
      return;
    }
    if (this.held[name.slice(1)]) {
      this.held[name.slice(1)].push(() => this.answer(req, res));
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      const half = body.subarray(0, Math.floor(body.length / 2));
      if (rule === "cut") {
        res.writeHead(200, { "Content-Type": "application/octet-stream" });
        res.end(half);
      } else if (rule === "dropped") {
        res.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": body.length });
        res.write(half, () => res.socket.destroy());
      } else {
        res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
        res.end(body);
      }
    });
  }

  hold(file) {
    this.held[file] = this.held[file] || [];
  }

  release(file) {
    const waiting = this.held[file] || [];
    delete this.held[file];
    for (const go of waiting) go();
  }

  listen(port) {
    this.http = http.createServer((req, res) => this.answer(req, res));
    this.http.on("connection", (s) => {
      this.sockets.add(s);
      s.on("close", () => this.sockets.delete(s));
    });
    return new Promise((resolve) => this.http.listen(port, "127.0.0.1", resolve));
  }

  // Gone, as a server that was switched off: every open connection too.
  stop() {
    if (!this.http) return Promise.resolve();
    for (const s of this.sockets) s.destroy();
    const closing = new Promise((resolve) => this.http.close(resolve));
    this.http = null;
    return closing;
  }

  close() {
    this.stop();
  }
}

const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".wasm": "application/wasm",
};

// The shared driver's browser, with this server in place of its own on the same address.
async function startBrowser(root) {
  const browser = await driver.Browser.start(root);
  const port = browser.server.address().port;
  await new Promise((resolve) => browser.server.close(resolve));
  const server = new Server(root);
  await server.listen(port);
  browser.server = server;
  browser.port = port;
  return browser;
}

// The page's list of its files (files.json) as the build wrote it.
function pageFiles(root) {
  return JSON.parse(fs.readFileSync(path.join(root, "files.json"), "utf8"));
}

// The worker's caches: {cache name: [paths kept]}.
function kept(page) {
  return page.tab.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      out[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1));
    }
    return out;
  });
}

// The build's own list of its files, from its service worker: its version and
// the paths the page fetches (the .gz copy where there is one, as Chromium unpacks).
function build(root) {
  const first = fs.readFileSync(path.join(root, "sw.js"), "utf8").split("\n")[0];
  const b = JSON.parse(first.replace(/^self\.BUILD = /, "").replace(/;$/, ""));
  return { version: b.version, cache: "zoo-" + b.version, paths: b.files.map((f) => (f.gz || f).url).sort() };
}

// Waits until the worker has kept every file of the build in the build's cache.
async function allKept(page, root, seconds = 120) {
  const want = build(root);
  for (let t = 0; t < seconds * 2; t++) {
    const have = (await kept(page))[want.cache] || [];
    if (JSON.stringify(have.slice().sort()) === JSON.stringify(want.paths)) return;
    await page.tab.waitForTimeout(500);
  }
  throw new driver.Failure("the worker did not keep every file of build " + want.version + " in " + seconds + " s");
}

// Runs run(browser, root) with this server in place, reporting a Failure as exit status 1.
async function main(run, success) {
  const root = driver.argument("page");
  check(root && fs.existsSync(path.join(root, "sw.js")), "--page must name the built page (build/web)");
  let browser;
  let code = 0;
  try {
    browser = await startBrowser(root);
    await run(browser, root);
    console.log(success);
  } catch (e) {
    console.error("FAIL: " + (e instanceof driver.Failure ? e.message : e.stack || e));
    code = 1;
  } finally {
    if (browser) await browser.close().catch(() => {});
  }
  process.exit(code);
}

module.exports = Object.assign({}, driver, { main, Server, startBrowser, pageFiles, build, kept, allKept });
