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
// - scene switch: from the finger lifted off the sticker-book button to the
//   book running, wall time; the page waits for the browser's next frames,
//   the scripted desktop program runs its frames at once.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser, FRAME, argument, buttonCentre, check } = require("../../tests/web/page_driver");

const SEED = 7;
const EPOCH = 1800000000;
const RUNS = parseInt(argument("runs", "5"), 10);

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
      const page = await browser.open({ seed: SEED, epoch: EPOCH }, FIRST_FRAME_CLOCK, { filesIn: false });
      await page.tab.waitForFunction(() => window.zooFirstFrameAt, null, { timeout: 60000 });
      add("first frame (ms)", "page", await page.tab.evaluate(() => window.zooFirstFrameAt));
      const desktop = new Desktop(xvfb.display);
      await desktop.tree();
      add("first frame (ms)", "desktop", ms(process.hrtime.bigint() - desktop.started));

      // Scene switch: the sticker book from the map, its files in.
      await page.tab.waitForFunction(() => !window.zooFiles || zooFiles.allIn(), null, { timeout: 120000, polling: 50 });
      const point = buttonCentre(await page.tree(), 32);
      check(point, "the map should show its sticker-book button");
      await page.wait(0.5);
      await page.down(point);
      await page.wait(FRAME);
      let t = process.hrtime.bigint();
      await page.up();
      await page.tab.waitForFunction(() => zoo.tree().scene === "QXStickerScene", null, { polling: 5 });
      add("switch to the sticker book (ms)", "page", ms(process.hrtime.bigint() - t));
      await desktop.tree(["wait 0.5", "down " + point[0] + " " + point[1], "wait " + FRAME]);
      t = process.hrtime.bigint();
      const after = await desktop.tree(["up " + point[0] + " " + point[1], "wait " + FRAME]);
      add("switch to the sticker book (ms)", "desktop", ms(process.hrtime.bigint() - t));
      check(after.scene === "QXStickerScene", "the desktop program should open the sticker book");
      await desktop.close();
      await page.tab.close();

      // Frames at rest and dragging, on the map.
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

      // Idle: 10 s of the map at rest, as a child's page runs it (its own
      // clock, no epoch), against an empty animation page in the same browser.
      await idle(browser, "idle, 10 s (ms of main thread)", add);
      await idle(software, "idle, 10 s, software compositing (ms of main thread)", add);
    }
  } finally {
    xvfb.proc.kill();
    await browser.close();
    await software.close();
  }
  console.log("| row | page: min / median / max | desktop (idle: empty animation page): min / median / max | page ÷ other (medians) |");
  console.log("|---|---|---|---|");
  const f = (s) => [s.min, s.median, s.max].map((v) => v.toFixed(2)).join(" / ");
  for (const [name, r] of Object.entries(rows)) {
    const p = stats(r.page), d = stats(r.desktop);
    console.log("| " + name + " | " + f(p) + " | " + f(d) + " | " + (p.median / d.median).toFixed(2) + " |");
  }
}

main().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
