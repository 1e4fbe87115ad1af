// The page on a phone's connection, side by side in one run, with Chromium's
// own network throttling (20 Mbit/s down and up, 40 ms latency):
//   node offline_bench.js --page build/web --assets build/assets [--runs 3]
// (./zoo.sh bench-offline). Each row is measured --runs times, the sides
// alternating, and prints minimum, median and maximum.
//
// - bytes before the map's first frame (everything the page fetched up to
//   it, as the browser counts what came over the wire) vs the whole game
//   (every file fetched once the background fetching is done): a first
//   visit, fresh profile, no service worker (its own fetches would not be
//   throttled), the browser's cache off.
// - time to the map's first frame on that first visit (from the navigation)
//   vs the time to fetch every file of the game at that rate, all at once,
//   from a page of the same server.
// - an entered game's first frame: a first visit, the map shown 5 s (the
//   files have come meanwhile), then the first pop-up the map offers is
//   tapped; from the finger lifted to the game's first frame, vs the same
//   visit with every file kept by the service worker before.
// - total transferred: the whole game against the desktop's asset pack.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");
const { Server } = require("../../tests/web/offline_driver");
const { argument, check, popUp, tapPoint } = require("../../tests/web/page_driver");

const started = Date.now();
const step = (what) => process.stderr.write(((Date.now() - started) / 1000).toFixed(1) + " s: " + what + "\n");

const RUNS = parseInt(argument("runs", "3"), 10);
const SCREEN = { width: 1024, height: 768 };
const NETWORK = { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 };

function stats(values) {
  const s = values.slice().sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], max: s[s.length - 1] };
}

function chromiumPath() {
  if (process.env.ZOO_CHROMIUM) return process.env.ZOO_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
    }
  }
  throw new Error("no chromium on PATH; set ZOO_CHROMIUM");
}

async function launch(profile, workers) {
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    viewport: SCREEN,
    hasTouch: true,
    serviceWorkers: workers ? "allow" : "block",
    args: ["--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
}

// A tab on the throttled line, the browser's own cache off.
async function throttled(context) {
  const tab = await context.newPage();
  const cdp = await context.newCDPSession(tab);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.emulateNetworkConditions", NETWORK);
  return { tab, cdp };
}

// Bytes that came over the wire for the page, up to `until` ms after the navigation (all if omitted).
function transferred(tab, until) {
  return tab.evaluate((t) => {
    const all = performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"));
    return all.filter((e) => t === undefined || e.responseEnd <= t).reduce((sum, e) => sum + e.transferSize, 0);
  }, until);
}

async function mapShown(tab) {
  await tab.waitForFunction(() => window.zooFiles && zooFiles.mapShown > 0, null, { timeout: 300000, polling: 20 });
  return tab.evaluate(() => zooFiles.mapShown);
}

async function allIn(tab) {
  await tab.waitForFunction(
    () => Object.values(zooFiles.packs).length > 0 && Object.values(zooFiles.packs).every((p) => p.state === "in"),
    null, { timeout: 300000, polling: 50 });
}

const touch = (cdp, type, [x, y] = [0, 0]) =>
  cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y: SCREEN.height - y }] });

// Brings the map's point (map coordinates) to the middle of the screen, slowly, so it does not glide.
async function centre(tab, cdp, [px, py], [ox, oy]) {
  const want = [Math.min(0, Math.max(SCREEN.width - 2046, 512 - px)), Math.min(0, Math.max(SCREEN.height - 1536, 384 - py))];
  const d = [want[0] - ox, want[1] - oy];
  const steps = Math.floor(Math.max(Math.abs(d[0]), Math.abs(d[1])) / 30) + 1;
  await touch(cdp, "touchStart", [512, 384]);
  for (let i = 1; i <= steps; i++) {
    await tab.waitForTimeout(17);
    await touch(cdp, "touchMove", [512 + (d[0] * i) / steps, 384 + (d[1] * i) / steps]);
  }
  await tab.waitForTimeout(200);
  await touch(cdp, "touchEnd");
  await tab.waitForTimeout(2100);
}

// Waits for the first game pop-up the map offers, brings it on screen, taps
// it, and times the finger lifted to the game's first frame (the first frame
// whose scene is not the map).
async function enterFirstGame(tab, cdp) {
  for (let t = 0; t < 600; t++) {
    const tree = await tab.evaluate(() => zoo.tree());
    for (let tag = 101; tag <= 105; tag++) {
      const found = popUp(tree, tag);
      if (!found) continue;
      const point = tapPoint(tree, found.box, found.offset);
      if (!point) {
        await centre(tab, cdp, found.box, found.offset);
        break;
      }
      const p = { x: point[0], y: SCREEN.height - point[1] };
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [p] });
      await tab.waitForTimeout(20);
      const watching = tab.evaluate(() => new Promise((resolve) => {
        const from = performance.now();
        (function look() {
          if (zoo.tree().scene !== "QXMainScene") resolve(performance.now() - from);
          else if (performance.now() - from > 120000) resolve(-1);
          else requestAnimationFrame(look);
        })();
      }));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      const ms = await watching;
      check(ms > 0, "the game tapped did not start");
      return ms;
    }
    await tab.waitForTimeout(250);
  }
  throw new Error("the map offered no game in 5 minutes");
}

async function main() {
  const root = path.resolve(argument("page"));
  const assets = argument("assets");
  check(fs.existsSync(path.join(root, "sw.js")), "--page must name the built page (build/web)");
  const server = new Server(root);
  await server.listen(0);
  const base = "http://127.0.0.1:" + server.http.address().port + "/";
  const build = JSON.parse(fs.readFileSync(path.join(root, "sw.js"), "utf8").split("\n")[0].replace(/^self\.BUILD = /, "").replace(/;$/, ""));
  const urls = build.files.map((f) => (f.gz || f).url);

  const rows = { firstBytes: [], wholeBytes: [], firstFrame: [], wholeFetch: [], enterFirstVisit: [], enterKept: [] };
  const profiles = [];
  const profile = () => {
    const p = fs.mkdtempSync(path.join(os.tmpdir(), "zoo-bench-offline-"));
    profiles.push(p);
    return p;
  };

  // The kept side: one visit keeps every file, then each run is a visit on the throttled line.
  const kept = await launch(profile(), true);
  {
    const tab = await kept.newPage();
    await tab.goto(base);
    await mapShown(tab);
    await allIn(tab);
    await tab.waitForFunction(async (n) => {
      const names = await caches.keys();
      return names.length === 1 && (await (await caches.open(names[0])).keys()).length === n;
    }, urls.length, { timeout: 120000, polling: 500 });
    await tab.close();
  }

  try {
    for (let run = 0; run < RUNS; run++) {
      // First visit: bytes and time to the map's first frame, then the whole game, then a game entered.
      step("run " + (run + 1) + ": first visit");
      const fresh = await launch(profile(), false);
      let { tab, cdp } = await throttled(fresh);
      await tab.goto(base + "?seed=7");
      const shown = await mapShown(tab);
      rows.firstFrame.push(shown);
      rows.firstBytes.push(await transferred(tab, shown));
      await tab.waitForTimeout(Math.max(0, 5000 - ((await tab.evaluate(() => performance.now())) - shown)));
      rows.enterFirstVisit.push(await enterFirstGame(tab, cdp));
      await allIn(tab);
      rows.wholeBytes.push(await transferred(tab));
      await tab.close();

      step("the whole game at once");
      // The whole game at that rate, every file at once.
      ({ tab } = await throttled(fresh));
      await tab.goto(base + "manifest.webmanifest");
      rows.wholeFetch.push(await tab.evaluate(async (list) => {
        const from = performance.now();
        await Promise.all(list.map((u) => fetch(u).then((r) => r.arrayBuffer())));
        return performance.now() - from;
      }, urls));
      await fresh.close();

      step("a visit with every file kept");
      // Every file kept: the same visit, the same wait, the same tap.
      ({ tab, cdp } = await throttled(kept));
      await tab.goto(base + "?seed=7");
      const keptShown = await mapShown(tab);
      await allIn(tab);
      await tab.waitForTimeout(Math.max(0, 5000 - ((await tab.evaluate(() => performance.now())) - keptShown)));
      rows.enterKept.push(await enterFirstGame(tab, cdp));
      await tab.close();
    }
  } finally {
    await kept.close();
    server.stop();
    for (const p of profiles) {
      try {
        fs.rmSync(p, { recursive: true, force: true, maxRetries: 5 });
      } catch (e) {}
    }
  }

  let pack = 0;
  if (assets) {
    const walk = (d) => fs.readdirSync(d, { withFileTypes: true }).forEach((e) => {
      const f = path.join(d, e.name);
      if (e.isDirectory()) walk(f);
      else if (!e.name.startsWith(".")) pack += fs.statSync(f).size;
    });
    walk(assets);
  }

  const f = (s, k = 1, d = 0) => [s.min, s.median, s.max].map((v) => (v / k).toFixed(d)).join(" / ");
  const row = (name, a, b, k, d, goal) =>
    console.log("| " + name + " | " + f(stats(a), k, d) + " | " + f(stats(b), k, d) + " | " +
      (stats(a).median / stats(b).median).toFixed(2) + " | " + goal + " |");
  console.log("Throttled to 20 Mbit/s, 40 ms; " + RUNS + " runs; min / median / max.");
  console.log("| row | this | against | this ÷ against (medians) | goal |");
  console.log("|---|---|---|---|---|");
  row("bytes before the map's first frame vs the whole game (MB)", rows.firstBytes, rows.wholeBytes, 1e6, 2, "≤ 0.35");
  row("time to the map's first frame vs fetching the whole game (ms)", rows.firstFrame, rows.wholeFetch, 1, 0, "≤ 0.4");
  row("a game's first frame after the map was shown 5 s vs every file kept (ms)", rows.enterFirstVisit, rows.enterKept, 1, 0, "≤ 1.1");
  if (pack) console.log("| whole game transferred vs the desktop's asset pack (MB) | " + f(stats(rows.wholeBytes), 1e6, 2) +
    " | " + (pack / 1e6).toFixed(2) + " | " + (stats(rows.wholeBytes).median / pack).toFixed(2) + " | |");
}

main().catch((e) => {
  console.error("FAIL: " + (e.stack || e));
  process.exit(1);
});
