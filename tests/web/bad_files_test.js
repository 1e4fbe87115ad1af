// Files that come badly: one missing on the server, one cut short, one whose
// connection breaks half-way. Each is one line on the console, its scenes
// play with the stand-ins the desktop build shows for missing pictures, and
// the worker keeps none of them; with the server mended, the next visit
// fetches them whole and keeps them.
"use strict";

const { allKept, build, check, enterGame, kept, main, openStickerBook, pageFiles } = require("./offline_driver");

const FIND_GOODS = 101;

main(async (browser, root) => {
  const files = pageFiles(root);
  const url = (name) => {
    const p = files.packs.find((e) => e.name === name);
    return p.gz ? p.gz.url : p.url;
  };
  const last = (route) => files.needs[route][files.needs[route].length - 1];
  const broken = { [url(last("Stickers"))]: "missing", [url(last("FindGoods"))]: "dropped", [url(last("Bath"))]: "cut" };
  Object.assign(browser.server.rules, broken);

  let page = await browser.open({ seed: 7, epoch: 1800000000 });
  const given = await page.tab.evaluate(() => Object.keys(zooFiles.packs).filter((n) => zooFiles.packs[n].state === "broken"));
  check(given.length === Object.keys(broken).length, "the broken packs should be given up, and only they: " + JSON.stringify(given));

  await enterGame(page, FIND_GOODS, "QXFindGoodsScene");
  await page.wait(1);
  check((await page.scene()) === "QXFindGoodsScene", "find the goods should play without its files");
  await page.tap([72, 715]);
  await page.waitFor((t) => t.scene === "QXMainScene", 5, "the map from the game's home button");
  await openStickerBook(page);
  await page.wait(0.5);
  check((await page.scene()) === "QXStickerScene", "the sticker book should open without its files");

  for (const file of Object.keys(broken)) {
    const lines = page.lines.filter((l) => l.includes(file));
    check(lines.length === 1, "one console line should say " + file + " is broken, said:\n" + lines.join("\n"));
  }
  const others = page.lines.filter((l) => /not found/.test(l));
  check(others.length === 0, "the broken files should be said once, not file by file:\n" + others.slice(0, 5).join("\n"));
  check(page.errors.length === 0, "the page reported errors: " + page.errors.join("\n"));
  const cache = (await kept(page))[build(root).cache] || [];
  for (const file of Object.keys(broken)) check(!cache.includes(file), "the worker kept the broken " + file);
  check(cache.includes(url(files.needs.Map[0])), "the worker should keep the files that came whole");
  await page.tab.close();

  browser.server.rules = {};
  page = await browser.open();
  await allKept(page, root);
  const again = page.lines.filter((l) => /files:|not found/.test(l));
  check(again.length === 0, "with the server mended nothing should be missing:\n" + again.join("\n"));
}, "web: a missing, a cut and a broken file: one line each, stand-ins, none kept, fetched whole once the server is mended");
