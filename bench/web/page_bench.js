// The browser build against the desktop program, side by side in one run:
//   node page_bench.js --page build/web --zoo build/zoo --assets build/assets [--runs 5]
// (./zoo.sh bench-web). Each row is measured --runs times, alternating the
// two sides, and prints the minimum, median and maximum of each.
//
// - first frame: the page loaded from the loopback (its files fetched once
//   before), from the start of its load to the map's first frame shown; the
//   desktop program started in a window on Xvfb, to the answer of its first
//   "tree" (its first frame is drawn by then). Both decode the map's pictures for it.
// - a frame at rest, and while a finger drags the map: the page's main
//   thread time per frame (Chromium's TaskDuration; the GPU process draws
//   besides); the desktop program's CPU time per frame in a window on Xvfb.
// - idle: the page's main thread time over 10 s on the map at rest, on the
//   page's own clock as a child plays it (an epoch steps every frame and keeps
//   the full pace), against an empty page that runs a requestAnimationFrame loop.
//
// The page runs in headless Chromium with GPU compositing (SwiftShader as the
// GPU), as phones and tablets composite; the idle row is measured once more with
// software compositing, where every drawn WebGL frame is read back on the page's thread.
// - scene switches: the map to the sticker book and home again, the map to
//   the first game it offers (its pop-up) and home again. The desktop: wall
//   time from the lift written to its pipe to the answer after the frame that
//   draws the switch. The page: from the lift reaching the page's first
//   handler to the end of its handling (the game draws a switch at once), on
//   its own clock. How long a lift waits before that, Chromium's delivery and
//   anything the page was busy with, is a row of its own, against an empty page.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser, FRAME, argument, buttonCentre, check, enterGame, popUp } = require("../../tests/web/page_driver");

const SEED = 7;
const EPOCH = 1800000000;
const RUNS = parseInt(argument("runs", "5"), 10);
// --only switches (say) measures that group of rows alone: first, switches, frames, idle.
const ONLY = argument("only", "first,switches,frames,idle").split(",");

// Run in the page before its own scripts: a lifted finger's wait before the
// page's first handler (the browser's own delivery, and whatever the page was
// busy with), and its handling from there to the end (the game's handler,
// which draws a switch at once, runs in between), in ms.
const LIFT_CLOCK = `addEventListener("touchend", (e) => {
  window.zooLiftStart = performance.now();
  window.zooLiftWait = window.zooLiftStart - e.timeStamp;
}, true);
addEventListener("touchend", () => {
  window.zooLift = performance.now() - window.zooLiftStart;
  window.zooLiftScene = window.zoo ? zoo.scene() : "";
});`;

// Run in the page before its own scripts: when the first frame has shown,
// in ms since the page's load began.
const FIRST_FRAME_CLOCK = `(function () {
  function look() {
    if (window.zoo && zoo.frames() > 0) window.zooFirstFrameAt = performance.now();
    else requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();`;

function stats(values) {
  const s = [...values].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], max: s[s.length - 1] };
}

// The desktop program through its script pipe; `display` runs it in a window there.
class Desktop {
  constructor(display) {
    this.data = fs.mkdtempSync(path.join(os.tmpdir(), "zoo-bench-desktop-"));
    const args = ["--script", "-", "--data", this.data, "--seed", String(SEED), "--epoch", String(EPOCH)];
    if (!display) args.unshift("--headless");
    if (argument("assets")) args.push("--assets", argument("assets"));
    const env = { ...process.env, SDL_AUDIODRIVER: "dummy" };
    if (display) env.DISPLAY = display;
    this.started = process.hrtime.bigint();
    this.proc = spawn(argument("zoo"), args, { env, stdio: ["pipe", "pipe", "ignore"] });
    this.buffer = "";
    this.waiting = [];
    this.proc.stdout.on("data", (chunk) => {
      this.buffer += chunk;
      let i;
      while ((i = this.buffer.indexOf("\n")) >= 0) {
        const line = this.buffer.slice(0, i);
        this.buffer = this.buffer.slice(i + 1);
        if (line.startsWith("{") && this.waiting.length) this.waiting.shift()(JSON.parse(line));
      }
    });
  }
  send(lines) {
    this.proc.stdin.write(lines.join("\n") + "\n");
  }
  tree(before = []) {
    return new Promise((resolve) => {
      this.waiting.push(resolve);
      this.send([...before, "tree"]);
    });
  }
  cpuSeconds() {
    const fields = fs.readFileSync("/proc/" + this.proc.pid + "/stat", "utf8").split(") ")[1].split(" ");
    // utime and stime, in the kernel's clock ticks of 1/100 s.
    return (parseInt(fields[11], 10) + parseInt(fields[12], 10)) / 100;
  }
  close() {
    this.send(["quit"]);
    this.proc.stdin.end();
    return new Promise((resolve) => this.proc.on("exit", resolve)).then(() =>
      fs.rmSync(this.data, { recursive: true, force: true })
    );
  }
}

// The desktop program played as the page's tests play the page (page_driver's
// Page): through its script pipe, in design points, time in its frames.
class DesktopSide {
  constructor(desktop) {
    this.desktop = desktop;
  }
  tree(before = []) {
    return this.desktop.tree(before);
  }
  async scene() {
    return (await this.tree()).scene;
  }
  wait(seconds) {
    return this.tree(["wait " + seconds]);
  }
  down(point) {
    this.last = point;
    return this.tree(["down " + point.join(" ")]);
  }
  move(point) {
    this.last = point;
    return this.tree(["move " + point.join(" ")]);
  }
  up() {
    return this.tree(["up " + this.last.join(" ")]);
  }
  async tap(point) {
    await this.down(point);
    await this.wait(FRAME);
    await this.up();
    await this.wait(FRAME);
  }
}

// A finger on `point`, then, timed, lifted until `scene` runs: wall time on
// the desktop (its next frame draws the switch); on the page from the lift
// reaching its first handler to the end of its handling, which draws the
// switch at once (the lift's wait before is kept in `page.liftWaits`). Null
// when the tap did not switch (the scene took no input yet).
async function timedTap(side, point, scene) {
  await side.down(point);
  await side.wait(FRAME);
  if (side instanceof DesktopSide) {
    side.last = point;
    const t = process.hrtime.bigint();
    const after = await side.tree(["up " + point.join(" "), "wait " + FRAME]);
    const took = ms(process.hrtime.bigint() - t);
    return after.scene === scene ? took : null;
  }
  await side.tab.evaluate(() => (window.zooLift = null));
  await side.up();
  await side.tab.waitForFunction(() => window.zooLift !== null, null, { polling: 5 });
  await side.wait(FRAME);
  if ((await side.scene()) !== scene) return null;
  const [took, wait, drawn] = await side.tab.evaluate(() => [window.zooLift, window.zooLiftWait, window.zooLiftScene]);
  check(drawn === scene, "the page should have switched to " + scene + " at the lift, not after it");
  (side.liftWaits = side.liftWaits || []).push(wait);
  return took;
}

// The same wait on an empty page with a touch handler and an animation loop
// (the game's page with an epoch asks for every frame): Chromium's own delivery of a touch.
async function emptyPageLiftWaits(browser) {
  const tab = await browser.context.newPage();
  await tab.setContent(
    '<body style="margin:0;height:768px"><script>' +
      LIFT_CLOCK +
      'addEventListener("touchstart", (e) => e.preventDefault(), { passive: false });' +
      "function f() { requestAnimationFrame(f); } f();</script>"
  );
  const cdp = await browser.context.newCDPSession(tab);
  const waits = [];
  for (let i = 0; i < 4; i++) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 500, y: 400 }] });
    await tab.waitForTimeout(20);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await tab.waitForTimeout(200);
    waits.push(await tab.evaluate(() => window.zooLiftWait));
  }
  await tab.close();
  return waits;
}

const HOME = [72.5, 715.5];

// Taps home until the map runs (a game takes its home button once its start is over).
async function timedHome(side) {
  for (let tries = 0; tries < 20; tries++) {
    const took = await timedTap(side, HOME, "QXMainScene");
    if (took !== null) return took;
    await side.wait(0.5);
  }
  throw new Error("home did not lead to the map");
}

// The first game the map offers, through its pop-up, on both sides (same
// seed and epoch, so the same game), then home; the sticker book and back.
async function switches(page, desktop, add) {
  for (const [side, name] of [[page, "page"], [desktop, "desktop"]]) {
    await side.wait(0.5);
    const book = buttonCentre(await side.tree(), 32);
    check(book, "the map should show its sticker-book button");
    add("switch: map to sticker book (ms)", name, await timedTap(side, book, "QXStickerScene"));
    await side.wait(1);
    add("switch: sticker book to map, home (ms)", name, await timedHome(side));
    // The first pop-up, whichever game it is, brought on screen and tapped with the clock running.
    const game = await firstPopUp(side);
    let took = null;
    const scene = GAMES[game];
    await enterGame(side, game, scene, 60, async (point) => (took = await timedTap(side, point, scene)));
    check(took !== null, "the pop-up's tap should have started " + scene);
    add("switch: map to a game, its pop-up (ms)", name, took);
    await side.wait(1);
    add("switch: a game to map, home (ms)", name, await timedHome(side));
  }
}

// The map to the sticker book and home again on a page that runs on its own
// clock, as a child's does, each tap once the page has rested (with an epoch
// it never rests): what the scenes decode ahead at rest counts here. Against
// the desktop program's same switches of this run.
async function restedSwitches(browser, add, rows) {
  const page = await browser.open({ seed: SEED }, LIFT_CLOCK);
  const rested = async () => {
    await page.tab.waitForFunction(() => zoo.resting(), null, { timeout: 60000, polling: 50 });
    await page.tab.waitForTimeout(3000);
  };
  await rested();
  const book = buttonCentre(await page.tree(), 32);
  check(book, "the map should show its sticker-book button");
  for (const [row, point, scene, same] of [
    ["switch at rest, own clock: map to sticker book (ms)", book, "QXStickerScene", "switch: map to sticker book (ms)"],
    ["switch at rest, own clock: sticker book to map, home (ms)", HOME, "QXMainScene", "switch: sticker book to map, home (ms)"],
  ]) {
    const took = await timedTap(page, point, scene);
    check(took !== null, "the tap should have opened " + scene);
    add(row, "page", took);
    add(row, "desktop", rows[same].desktop[rows[same].desktop.length - 1]);
    await rested();
  }
  await page.tab.close();
  return page.liftWaits;
}

const LIFT_WAIT_ROW = "a lift's wait before the page's script: at the switches / on an empty page (ms)";
const LIFT_WAIT_AT_REST_ROW = "a lift's wait, as above, the page at rest (decoding ahead) / on an empty page (ms)";

const GAMES = { 101: "QXFindGoodsScene", 102: "QXFindFoodScene", 103: "QXClearShitScene", 104: "QXBathScene", 105: "QXDigitalScene" };

async function firstPopUp(side) {
  for (let waited = 0; waited < 60; waited += 0.25) {
    const tree = await side.tree();
    const tag = [101, 102, 103, 104, 105].find((t) => popUp(tree, t));
    if (tag) return tag;
    await side.wait(0.25);
  }
  throw new Error("the map offered no pop-up in 60 s");
}

function startXvfb() {
  return new Promise((resolve, reject) => {
    const proc = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
    });
    proc.stdio[3].once("data", (d) => resolve({ proc, display: ":" + String(d).trim() }));
    proc.once("error", reject);
  });
}

function ms(ns) {
  return Number(ns) / 1e6;
}

async function pageMetrics(page) {
  if (!page.perf) {
    page.perf = true;
    await page.cdp.send("Performance.enable");
  }
  const { metrics } = await page.cdp.send("Performance.getMetrics");
  return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
}

// Main thread milliseconds per frame while `during` runs.
async function pageFrameCost(page, during) {
  const a = await pageMetrics(page), fa = await page.frames();
  await during();
  const b = await pageMetrics(page), fb = await page.frames();
  return (1000 * (b.TaskDuration - a.TaskDuration)) / Math.max(1, fb - fa);
}

async function desktopFrameCost(desktop, frames, lines) {
  await desktop.tree();
  const a = desktop.cpuSeconds();
  await desktop.tree(lines);
  const b = desktop.cpuSeconds();
  return (1000 * (b - a)) / frames;
}

function dragLines(frames) {
  const lines = ["down 700 400"];
  for (let i = 1; i <= frames; i++) lines.push("move " + (700 - 200 * Math.sin((i * Math.PI) / 60)) + " 400", "wait " + FRAME);
  lines.push("up 700 400");
  return lines;
}

async function pageDrag(page, frames) {
  await page.down([700, 400]);
  for (let i = 1; i <= frames; i++) {
    await page.move([700 - 200 * Math.sin((i * Math.PI) / 60), 400]);
    await page.wait(FRAME);
  }
  await page.up();
}

async function idle(browser, row, add) {
  const rest = await browser.open({ seed: SEED });
  await rest.tab.waitForTimeout(2000);
  const a = await pageMetrics(rest);
  await rest.tab.waitForTimeout(10000);
  const b = await pageMetrics(rest);
  add(row, "page", 1000 * (b.TaskDuration - a.TaskDuration));
  await rest.tab.close();
  const empty = await browser.context.newPage();
  await empty.setContent("<script>function f(){requestAnimationFrame(f)}f()</script>");
  const cdp = await browser.context.newCDPSession(empty);
  await cdp.send("Performance.enable");
  const metric = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  await empty.waitForTimeout(1000);
  const e0 = await metric();
  await empty.waitForTimeout(10000);
  add(row, "desktop", 1000 * ((await metric()) - e0));
  await empty.close();
}

async function main() {
  const rows = {};
  const add = (name, side, value) => ((rows[name] = rows[name] || { page: [], desktop: [] })[side].push(value));
  const browser = await Browser.start(argument("page"), { gpuCompositing: true });
  const software = await Browser.start(argument("page"));
  const xvfb = await startXvfb();
  try {
    const warm = await browser.open({ seed: SEED, epoch: EPOCH });
    await warm.tab.close();
    for (let run = 0; run < RUNS; run++) {
      // First frame: the map's, while the other scenes' files still come in,
      // on the page's own clock from the start of its load (the new tab's
      // making, about 100 ms here, is the browser's and not counted).
      const page = await browser.open({ seed: SEED, epoch: EPOCH }, FIRST_FRAME_CLOCK + LIFT_CLOCK, { filesIn: false });
      await page.tab.waitForFunction(() => window.zooFirstFrameAt, null, { timeout: 60000 });
      const desktop = new Desktop(xvfb.display);
      await desktop.tree();
      if (ONLY.includes("first")) {
        add("first frame (ms)", "page", await page.tab.evaluate(() => window.zooFirstFrameAt));
        add("first frame (ms)", "desktop", ms(process.hrtime.bigint() - desktop.started));
      }

      // Scene switches, their files in: each class of switch the game has.
      await page.tab.waitForFunction(() => !window.zooFiles || zooFiles.allIn(), null, { timeout: 120000, polling: 50 });
      if (ONLY.includes("switches")) {
        await switches(page, new DesktopSide(desktop), add);
        for (const w of page.liftWaits) add(LIFT_WAIT_ROW, "page", w);
        const empty = await emptyPageLiftWaits(browser);
        for (const w of empty) add(LIFT_WAIT_ROW, "desktop", w);
        for (const w of await restedSwitches(browser, add, rows)) add(LIFT_WAIT_AT_REST_ROW, "page", w);
        for (const w of empty) add(LIFT_WAIT_AT_REST_ROW, "desktop", w);
      }
      await desktop.close();
      await page.tab.close();

      // Frames at rest and dragging, on the map.
      if (ONLY.includes("frames")) await frames(browser, xvfb, add);
      // Idle: 10 s of the map at rest, as a child's page runs it (its own
      // clock, no epoch), against an empty animation page in the same browser.
      if (ONLY.includes("idle")) {
        await idle(browser, "idle, 10 s (ms of main thread)", add);
        await idle(software, "idle, 10 s, software compositing (ms of main thread)", add);
      }
    }
  } finally {
    xvfb.proc.kill();
    await browser.close();
    await software.close();
  }
  console.log("| row | page: min / median / max | desktop (idle, lift wait: empty page): min / median / max | page ÷ other (medians) |");
  console.log("|---|---|---|---|");
  const f = (s) => [s.min, s.median, s.max].map((v) => v.toFixed(2)).join(" / ");
  for (const [name, r] of Object.entries(rows)) {
    const p = stats(r.page), d = stats(r.desktop);
    console.log("| " + name + " | " + f(p) + " | " + f(d) + " | " + (p.median / d.median).toFixed(2) + " |");
  }
}

async function frames(browser, xvfb, add) {
  const map = await browser.open({ seed: SEED, epoch: EPOCH });
  await map.wait(1);
  add("frame at rest (ms)", "page", await pageFrameCost(map, () => map.wait(3)));
  add("frame while dragging (ms)", "page", await pageFrameCost(map, () => pageDrag(map, 120)));
  const windowed = new Desktop(xvfb.display);
  await windowed.tree(["wait 1"]);
  add("frame at rest (ms)", "desktop", await desktopFrameCost(windowed, 180, ["wait 3"]));
  add("frame while dragging (ms)", "desktop", await desktopFrameCost(windowed, 120, dragLines(120)));
  await windowed.close();
  await map.tab.close();
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
