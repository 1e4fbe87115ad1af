// The shared driver of the browser tests: the page in headless Chromium.
//
// Every test here requires this module. It serves build/web on 127.0.0.1
// from a plain static server of its own, starts Debian's Chromium (found on
// PATH, or in ZOO_CHROMIUM) with a fresh profile, opens the page, and plays
// it as a child would: by real touch events, reading the scene tree the page
// offers. Game time is counted in the page's frames (1/60 s each with an
// epoch), never in the test's own seconds.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const { chromium } = require("playwright-core");

const SCREEN = { width: 1024, height: 768 };
const FRAME = 1 / 60;
const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

function argument(name, fallback) {
  const i = process.argv.indexOf("--" + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

function findChromium() {
  if (process.env.ZOO_CHROMIUM) return process.env.ZOO_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Failure("no chromium on PATH; set ZOO_CHROMIUM to the browser to test with");
}

// Files of the folder as they are, like any plain static server.
function serve(root) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      // Dated, and answered "not modified" when the browser has it, so that
      // its cache (and the compiled game kept with it) works as with any web server.
      const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
      if (Date.parse(req.headers["if-modified-since"] || "") >= modified.getTime()) {
        res.writeHead(304, { "Last-Modified": modified.toUTCString() }).end();
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Last-Modified": modified.toUTCString(),
      });
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

class Browser {
  // gpuCompositing: the page's canvas goes to the compositor as a phone's
  // does, SwiftShader standing in for the GPU; without it Chromium composites
  // in software and reads every drawn WebGL frame back on the page's thread.
  static async start(root, { gpuCompositing = false } = {}) {
    const b = new Browser();
    b.gpuCompositing = gpuCompositing;
    b.root = path.resolve(root);
    b.server = await serve(b.root);
    b.base = "http://127.0.0.1:" + b.server.address().port + "/";
    b.profile = fs.mkdtempSync(path.join(os.tmpdir(), "zoo-web-"));
    await b.launch();
    return b;
  }

  // A browser on the profile; stop() and launch() again is a browser restart.
  async launch() {
    this.context = await chromium.launchPersistentContext(this.profile, {
      executablePath: findChromium(),
      headless: true,
      viewport: SCREEN,
      deviceScaleFactor: 1,
      hasTouch: true,
      // Sound waits for a gesture, as on a phone.
      ignoreDefaultArgs: ["--autoplay-policy=no-user-gesture-required"],
      args: [
        "--headless=new",
        ...(this.gpuCompositing ? ["--use-angle=swiftshader", "--enable-gpu-compositing"] : ["--use-gl=swiftshader"]),
        "--enable-unsafe-swiftshader",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
        "--autoplay-policy=user-gesture-required",
      ],
    });
    for (const p of this.context.pages()) await p.close();
  }

  async stop() {
    if (this.context) await this.context.close();
    this.context = null;
  }

  async close() {
    await this.stop();
    this.server.close();
    fs.rmSync(this.profile, { recursive: true, force: true });
  }

  // A new tab on the page with these address parameters, once its first frame
  // is drawn and (unless filesIn is false) every scene's files are in.
  async open(params = {}, before, { filesIn = true } = {}) {
    const page = new Page(await this.context.newPage());
    page.filesIn = filesIn;
    if (before) await page.tab.addInitScript(before);
    const query = new URLSearchParams(params).toString().replace(/=(&|$)/g, "$1");
    await page.tab.goto(this.base + (query ? "?" + query : ""));
    await page.firstFrame();
    return page;
  }
}

class Page {
  constructor(tab) {
    this.tab = tab;
    this.lines = [];
    this.errors = [];
    tab.on("console", (m) => this.lines.push(m.text()));
    tab.on("pageerror", (e) => this.errors.push(e.message));
  }

  async firstFrame() {
    await this.tab.waitForFunction(() => window.zoo && window.zoo.frames() > 0, null, { timeout: 120000 });
    // The page fetches each scene's files after the first frame; a scene whose files are
    // on their way waits (the offline tests see to that), so the other tests start with all in.
    if (this.filesIn !== false) {
      await this.tab.waitForFunction(() => !window.zooFiles || zooFiles.allIn(), null, { timeout: 120000, polling: 50 });
    }
    this.cdp = await this.tab.context().newCDPSession(this.tab);
    this.box = await this.tab.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    });
  }

  async reload() {
    await this.tab.reload();
    await this.firstFrame();
  }

  frames() {
    return this.tab.evaluate(() => zoo.frames());
  }

  tree() {
    return this.tab.evaluate(() => zoo.tree());
  }

  async scene() {
    return (await this.tree()).scene;
  }

  // Waits until the game has run this many seconds of its own time.
  async wait(seconds) {
    const until = (await this.frames()) + Math.max(1, Math.round(seconds / FRAME));
    await this.tab.waitForFunction((n) => zoo.frames() >= n, until, { timeout: 600000, polling: 10 });
  }

  // Waits, in game time, until test(tree) holds; the tree it held for.
  async waitFor(test, seconds, what) {
    for (let waited = 0; waited <= seconds; waited += 0.25) {
      const tree = await this.tree();
      if (test(tree)) return tree;
      await this.wait(0.25);
    }
    throw new Failure("waited " + seconds + " s of game time for " + what);
  }

  // Design points (1024 x 768, origin bottom left) to the page's points.
  toPage([x, y]) {
    return { x: this.box.x + (x * this.box.w) / SCREEN.width, y: this.box.y + ((SCREEN.height - y) * this.box.h) / SCREEN.height };
  }

  async touch(type, point) {
    await this.cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: type === "touchEnd" ? [] : [this.toPage(point)],
    });
  }

  async down(point) {
    await this.touch("touchStart", point);
    this.last = point;
  }

  async move(point) {
    await this.touch("touchMove", point);
    this.last = point;
  }

  async up() {
    await this.touch("touchEnd", this.last);
  }

  async tap(point) {
    await this.down(point);
    await this.wait(FRAME);
    await this.up();
    await this.wait(FRAME);
  }

  // One finger along the points, a frame between each.
  async stroke(points) {
    await this.down(points[0]);
    for (const p of points.slice(1)) {
      await this.wait(FRAME);
      await this.move(p);
    }
    await this.wait(FRAME);
    await this.up();
  }

  audioState() {
    return this.tab.evaluate(() => zoo.audioState());
  }

  store() {
    return this.tab.evaluate(() => zoo.store());
  }

  // Waits until every change the game made is written to the browser's storage.
  async stored() {
    await this.wait(2 * FRAME);
    await this.tab.waitForFunction(() => !zoo.store().writing, null, { timeout: 60000 });
  }

  // Every key and value of the game's store as the page holds it now.
  async readStore() {
    const bytes = await this.tab.evaluate(() => Array.from(Module.FS.readFile("/data/dataset.dat")));
    return sqlite(Buffer.from(bytes), "read");
  }

  // Puts a store file with these rows in place of the page's, kept in the
  // browser's storage; the page must then be reloaded to read it.
  async replaceStore(rows) {
    const file = rows === null ? Buffer.from("this is no database") : sqlite(null, "make", rows);
    await this.tab.evaluate((bytes) => {
      Module.FS.writeFile("/data/dataset.dat", new Uint8Array(bytes));
      Module.zooStoreChanged();
    }, Array.from(file));
    await this.tab.waitForFunction(() => !zoo.store().writing, null, { timeout: 60000 });
  }
}

// The store file through Python's sqlite3, as the desktop tests read it.
function sqlite(bytes, what, rows) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zoo-web-store-"));
  const file = path.join(dir, "dataset.dat");
  try {
    if (bytes) fs.writeFileSync(file, bytes);
    const script =
      what === "read"
        ? "import json,sqlite3,sys\ndb=sqlite3.connect(sys.argv[1])\nprint(json.dumps(dict(db.execute('select key,value from varb').fetchall())))"
        : "import json,sqlite3,sys\ndb=sqlite3.connect(sys.argv[1])\ndb.execute('create table if not exists varb(key text primary key,value text)')\n" +
          "db.executemany('insert into varb values(?,?)', json.loads(sys.argv[2]).items())\ndb.commit()";
    const run = spawnSync("/usr/bin/python3", ["-c", script, file, JSON.stringify(rows || {})], { encoding: "utf8" });
    check(run.status === 0, "cannot " + what + " the store file: " + run.stderr);
    return what === "read" ? JSON.parse(run.stdout) : fs.readFileSync(file);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// {sticker number: stock} for every sticker in stock.
function stickerStock(store) {
  const stock = {};
  for (const [key, value] of Object.entries(store)) {
    const m = /^stick(\d+)$/.exec(key);
    if (m && parseInt(value || "0", 10) !== 0) stock[m[1]] = parseInt(value, 10);
  }
  return stock;
}

function* walk(node) {
  yield node;
  for (const c of node.children || []) yield* walk(c);
}

function find(node, tag, kind) {
  return [...walk(node)].filter((n) => n.tag === tag && (!kind || n.kind === kind));
}

function layer(tree) {
  return tree.root.children[0];
}

// Screen centre of the button with this tag in a menu of the layer, or null.
function buttonCentre(tree, tag) {
  for (const menu of layer(tree).children.filter((c) => c.kind === "menu" && c.tag === tag)) {
    for (const b of find(menu, tag, "button")) return [menu.x + b.x, menu.y + b.y];
  }
  return null;
}

const MAP_SIZE = [2046, 1536];
const STICKER_BUTTON = 32;

function scrollView(tree) {
  const views = [...walk(tree.root)].filter((n) => n.kind === "scrollview");
  check(views.length === 1, "the map should have one scroll view");
  return views[0];
}

// The pop-up's box on the map and the scroll view's offset, or null.
function popUp(tree, tag) {
  const view = scrollView(tree);
  const pop = view.children[0].children.find((c) => c.tag === tag);
  return pop ? { box: [pop.x, pop.y, pop.w * pop.sx, pop.h * pop.sy], offset: view.offset } : null;
}

// Screen boxes of the buttons that lie over the map and would take a tap.
function fixedButtons(tree) {
  const boxes = [];
  for (const menu of layer(tree).children.filter((c) => c.kind === "menu")) {
    for (const b of menu.children.filter((c) => c.kind === "button")) {
      const x = menu.x + b.x, y = menu.y + b.y;
      boxes.push([x - b.w / 2, y - b.h / 2, x + b.w / 2, y + b.h / 2]);
    }
  }
  return boxes;
}

// A screen point on the box (map coordinates) clear of the fixed buttons, nearest its middle, or null.
function tapPoint(tree, [px, py, w, h], [ox, oy]) {
  const left = Math.max(2, px + ox - w / 2 + 4), right = Math.min(SCREEN.width - 2, px + ox + w / 2 - 4);
  const bottom = Math.max(2, py + oy - h / 2 + 4), top = Math.min(SCREEN.height - 2, py + oy + h / 2 - 4);
  if (left > right || bottom > top) return null;
  const buttons = fixedButtons(tree);
  const candidates = [];
  for (let i = 0; i <= 6; i++) {
    for (let j = 0; j <= 6; j++) candidates.push([left + ((right - left) * i) / 6, bottom + ((top - bottom) * j) / 6]);
  }
  const d = ([x, y]) => (x - px - ox) ** 2 + (y - py - oy) ** 2;
  candidates.sort((a, b) => d(a) - d(b));
  return candidates.find(([x, y]) => !buttons.some(([l, b, r, t]) => l <= x && x <= r && b <= y && y <= t)) || null;
}

// Drags the map slowly and holds still before letting go, so that it does not glide.
async function dragMap(page, start, delta) {
  const steps = Math.floor(Math.max(Math.abs(delta[0]), Math.abs(delta[1])) / 30) + 1;
  await page.down(start);
  for (let i = 1; i <= steps; i++) {
    await page.wait(FRAME);
    await page.move([start[0] + (delta[0] * i) / steps, start[1] + (delta[1] * i) / steps]);
  }
  await page.wait(0.2);
  await page.up();
}

// Waits until the map offers the game with this pop-up tag, brings it on
// screen, taps it (or has `tap` tap it) and waits until `scene` runs.
async function enterGame(page, tag, scene, limit = 600, tap = (point) => page.tap(point)) {
  for (let waited = 0; waited < limit; waited += 0.5) {
    let tree = await page.tree();
    check(tree.scene === "QXMainScene", "expected the map, got " + tree.scene);
    let found = popUp(tree, tag);
    for (let tries = 0; found && tries < 4; tries++) {
      const point = tapPoint(tree, found.box, found.offset);
      if (point) {
        await tap(point);
        await page.wait(0.1);
        const now = await page.scene();
        check(now === scene, "tapping pop-up " + tag + " should start " + scene + ", got " + now);
        return;
      }
      const [px, py] = found.box, [ox, oy] = found.offset;
      const want = [
        Math.min(0, Math.max(SCREEN.width - MAP_SIZE[0], SCREEN.width / 2 - px)),
        Math.min(0, Math.max(SCREEN.height - MAP_SIZE[1], SCREEN.height / 2 - py)),
      ];
      await dragMap(page, [512, 384], [want[0] - ox, want[1] - oy]);
      // A drag that begins and ends on one animal names it; the map takes no tap meanwhile.
      await page.wait(2.1);
      tree = await page.tree();
      found = popUp(tree, tag);
    }
    await page.wait(0.5);
  }
  throw new Failure("the map offered no pop-up " + tag + " in " + limit + " s");
}

async function openStickerBook(page) {
  const tree = await page.tree();
  check(tree.scene === "QXMainScene", "expected the map, got " + tree.scene);
  const point = buttonCentre(tree, STICKER_BUTTON);
  check(point, "the map should show its sticker-book button");
  await page.tap(point);
  await page.wait(0.1);
  check((await page.scene()) === "QXStickerScene", "the button should open the sticker book");
}

// Runs run(browser), reporting a Failure as exit status 1.
async function main(run, success) {
  const root = argument("page");
  check(root && fs.existsSync(path.join(root, "index.html")), "--page must name the built page (build/web)");
  let browser;
  let code = 0;
  try {
    browser = await Browser.start(root);
    await run(browser);
    console.log(success);
  } catch (e) {
    console.error("FAIL: " + (e instanceof Failure ? e.message : e.stack || e));
    code = 1;
  } finally {
    if (browser) await browser.close().catch(() => {});
  }
  process.exit(code);
}

module.exports = {
  Browser,
  Failure,
  FRAME,
  SCREEN,
  argument,
  buttonCentre,
  check,
  find,
  layer,
  main,
  enterGame,
  openStickerBook,
  popUp,
  scrollView,
  stickerStock,
  tapPoint,
  walk,
};
