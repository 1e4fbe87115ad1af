// A second build on the server replaces the kept one whole or not at all: a
// new file that comes broken keeps the old build playing, and nothing of the
// new is kept; once it comes whole, the visit that finds it kept starts on
// it, with only its own files kept, and the stored stickers untouched.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");
const { allKept, build, check, kept, main, stickerStock } = require("./offline_driver");

const SOURCE = path.resolve(__dirname, "..", "..");
const STOCK = { stick4: "2" };

// The page in `from` as a second build: its page and one pack changed, listed anew.
function secondBuild(from) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zoo-second-build-"));
  fs.cpSync(from, dir, { recursive: true });
  const index = path.join(dir, "index.html");
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<head>", '<head>\n<meta name="zoo-build" content="second">'));
  fs.appendFileSync(path.join(dir, "packs", "stickers.pack"), Buffer.from("second build"));
  const run = spawnSync("/usr/bin/python3", [path.join(SOURCE, "tools/web/make_page.py"), "--page", dir, "--again",
    "--worker", path.join(SOURCE, "platform/web/sw.js")], { encoding: "utf8" });
  check(run.status === 0, "cannot make the second build: " + run.stderr);
  return dir;
}

function which(page) {
  return page.tab.evaluate(() => (document.querySelector('meta[name="zoo-build"]') ? "second" : "first"));
}

// Waits until the worker has finished trying the server's build (it asks for
// the worker's script at the visit's start): {waiting: a new build is kept and waits}.
async function updateSettled(page, server) {
  const asked = server.requests.length;
  await page.tab.evaluate(() => navigator.serviceWorker.getRegistration().then((reg) => reg.update().catch(() => {})));
  for (let t = 0; t < 240; t++) {
    const s = await page.tab.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return { installing: !!reg.installing, waiting: !!reg.waiting };
    });
    if (!s.installing && server.requests.lastIndexOf("/sw.js") >= asked) return s;
    await page.tab.waitForTimeout(500);
  }
  throw new Error("the worker never finished with the new build");
}

// The next visit, or failing that a later one: the browser may still be busy
// making the kept build the active one when the first of them starts, and
// on a loaded machine that takes longer than two visits.
async function visitOnNewBuild(browser) {
  const until = Date.now() + 20000;
  for (let visit = 1; ; visit++) {
    const page = await browser.open();
    if ((await which(page)) === "second") return page;
    console.log("visit " + visit + " still on the first build");
    check(Date.now() < until, "visits for 20 s after the new build was kept should not all start on the old one");
    await page.tab.close();
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}

main(async (browser, first) => {
  const second = secondBuild(first);
  try {
    let page = await browser.open();
    await page.replaceStore(STOCK);
    await allKept(page, first);
    await page.tab.close();

    // The new build on the server, one of its new files cut short.
    browser.server.root = second;
    browser.server.rules = { "packs/stickers.pack": "cut" };
    page = await browser.open();
    check((await which(page)) === "first", "the kept build should run while the new one is fetched");
    let s = await updateSettled(page, browser.server);
    check(!s.waiting, "a new build with a broken file should not be kept");
    check(JSON.stringify(Object.keys(await kept(page))) === JSON.stringify([build(first).cache]),
      "only the first build should be kept, caches: " + JSON.stringify(Object.keys(await kept(page))));
    await page.tab.close();

    browser.server.rules = {};
    page = await browser.open();
    check((await which(page)) === "first", "the old build plays on while the new one is kept");
    s = await updateSettled(page, browser.server);
    check(s.waiting, "the whole new build should be kept and wait");
    await page.tab.close();

    // The next visit starts on the new build, whole, and the stickers are there.
    page = await visitOnNewBuild(browser);
    const caches = await kept(page);
    check(JSON.stringify(Object.keys(caches)) === JSON.stringify([build(second).cache]),
      "only the new build should be kept, caches: " + JSON.stringify(Object.keys(caches)));
    await allKept(page, second);
    check(JSON.stringify(stickerStock(await page.readStore())) === JSON.stringify({ 4: 2 }), "the stickers should outlive the new build");
    check(page.errors.length === 0, "the page reported errors: " + page.errors.join("\n"));
  } finally {
    fs.rmSync(second, { recursive: true, force: true });
  }
}, "web: a new build is kept whole or not at all, starts on the next visit, and keeps the stickers");
