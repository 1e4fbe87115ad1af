// What a page may be given that is wrong: address parameters it does not
// know or cannot read, a browser without storage for pages, a stored file
// that is no database. Each gets a clear line, the game plays, and nothing
// stored is lost (the broken file is kept aside, as on the desktop).
"use strict";

const { check, main } = require("./page_driver");

async function plays(tab, what) {
  const before = await tab.frames();
  await tab.wait(0.5);
  check((await tab.frames()) > before && (await tab.scene()) === "QXMainScene", "the map should play " + what);
  check(tab.errors.length === 0, "the page reported errors " + what + ": " + tab.errors.join("\n"));
}

function said(tab, words) {
  return tab.lines.some((line) => words.every((w) => line.includes(w)));
}

main(async (browser) => {
  // Parameters: each refused one on its own line; the good one still counts.
  let tab = await browser.open({ volume: "loud", colour: "blue", "keep-aspect": "", data: "/etc" });
  await plays(tab, "with bad address parameters");
  check(said(tab, ["--volume", "loud", "ignored"]), "a malformed volume should be said:\n" + tab.lines.join("\n"));
  check(said(tab, ["unknown setting --colour=blue"]), "an unknown parameter should be said:\n" + tab.lines.join("\n"));
  check(said(tab, ["unknown setting --data=/etc"]), "a desktop-only option should be refused:\n" + tab.lines.join("\n"));
  check(!tab.lines.some((l) => l.includes("keep-aspect")), "keep-aspect is a page setting and should be taken");
  await tab.tab.close();

  // No storage for pages: said once on the page, the game plays on.
  tab = await browser.open({}, () => Object.defineProperty(window, "indexedDB", { value: undefined }));
  await plays(tab, "without storage");
  const store = await tab.store();
  check(store && !store.kept, "the page should know it cannot keep the store");
  const note = await tab.tab.evaluate(() => document.getElementById("note").textContent);
  check(/can't be kept/.test(note), "the page should say that stickers can't be kept, says " + JSON.stringify(note));
  await tab.tab.close();

  // A stored file that is no database: moved aside, kept, and a fresh store used.
  tab = await browser.open();
  await tab.replaceStore(null);
  await tab.reload();
  await plays(tab, "with a broken store");
  check(said(tab, ["is not usable", "moved it to"]), "the broken store should be said:\n" + tab.lines.join("\n"));
  await tab.stored();
  await tab.reload();
  const kept = await tab.tab.evaluate(() =>
    Module.FS.readdir("/data")
      .filter((f) => f !== "." && f !== ".." && f !== "dataset.dat")
      .map((f) => new TextDecoder().decode(Module.FS.readFile("/data/" + f)))
  );
  check(kept.includes("this is no database"), "the broken file should be kept beside the new store: " + JSON.stringify(kept));
  await plays(tab, "after the broken store was set aside");
}, "web: bad parameters, no storage and a broken store are said, and the game plays");
