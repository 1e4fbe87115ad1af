// The page's first frame is the desktop program's first frame: the same
// seed and epoch, held after one frame, screenshot against the headless
// runner's screenshot. And the sound waits for the first tap.
"use strict";

const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { argument, check, main } = require("./page_driver");

const SEED = 7;
const EPOCH = 1800000000;

function desktopShot(file) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "zoo-web-desktop-"));
  const args = ["--headless", "--script", "-", "--data", data, "--seed", String(SEED), "--epoch", String(EPOCH)];
  if (argument("assets")) args.push("--assets", argument("assets"));
  const run = spawnSync(argument("zoo"), args, { input: "shot " + file + "\nquit\n", encoding: "utf8" });
  fs.rmSync(data, { recursive: true, force: true });
  check(run.status === 0 && fs.existsSync(file), "the desktop program made no screenshot:\n" + run.stderr);
}

main(async (browser) => {
  const shots = argument("shots") || fs.mkdtempSync(path.join(os.tmpdir(), "zoo-web-shots-"));
  const desktop = path.join(shots, "desktop-first-frame.png");
  const web = path.join(shots, "web-first-frame.png");
  desktopShot(desktop);

  const page = await browser.open({ seed: SEED, epoch: EPOCH, frames: 1 });
  check((await page.scene()) === "QXMainScene", "the page should start on the map");
  // Held: more time passes, no more frames.
  await page.tab.waitForTimeout(300);
  check((await page.frames()) === 1, "the page should hold after its first frame");
  await page.tab.screenshot({ path: web });
  const compare = spawnSync("/usr/bin/python3", [path.join(__dirname, "compare_pictures.py"), desktop, web, "--limit", "3"], {
    encoding: "utf8",
  });
  console.log("first frame, desktop against page: " + compare.stdout.trim());
  check(compare.status === 0, "the page's first frame differs from the desktop's: " + compare.stdout + compare.stderr);
  await page.tab.close();

  const playing = await browser.open({ seed: SEED, epoch: EPOCH });
  await playing.wait(0.5);
  const before = await playing.audioState();
  check(before !== "running", "the sound should wait for the first tap, but it is " + before);
  // A tap on the grass between the animals.
  await playing.tap([600, 60]);
  await playing.tab.waitForFunction(() => zoo.audioState() === "running", null, { timeout: 30000 });
  check(playing.errors.length === 0, "the page reported errors: " + playing.errors.join("\n"));
}, "web: the first frame matches the desktop's, and sound starts at the first tap");
