// Files come per scene: the map's first frame needs only the first pack; the
// others follow in the background once the map is shown. A game entered
// before its files are in waits under a loading line while the map plays on
// and takes touches, and starts by itself when they come.
"use strict";

const { check, enterGame, main, pageFiles, scrollView } = require("./offline_driver");

const FIND_GOODS = 101;

main(async (browser, root) => {
  const files = pageFiles(root);
  const held = files.packs.find((p) => p.name === files.needs.FindGoods[files.needs.FindGoods.length - 1]);
  const heldUrl = held.gz ? held.gz.url : held.url;
  browser.server.hold(heldUrl);

  const page = await browser.open({ seed: 7, epoch: 1800000000 }, undefined, { filesIn: false });
  const before = await page.tab.evaluate(() => zooFiles.beforeMap);
  check(JSON.stringify(before) === JSON.stringify([files.needs.Map[0]]),
    "the map's first frame should wait for its own pack only, it waited for " + JSON.stringify(before));
  await page.wait(0.5);
  const later = browser.server.requests.filter((r) => r.startsWith("/packs/"));
  check(later.length > 1, "the other packs should follow once the map is shown");

  // Tapped before its files are in: the map stays, says it is loading, and plays on.
  try {
    await enterGame(page, FIND_GOODS, "QXFindGoodsScene");
    throw new Error("find the goods started before its files were in");
  } catch (e) {
    check(/got QXMainScene/.test(e.message), e.message);
  }
  const loading = () => page.tab.evaluate(() => !document.getElementById("status").hidden && document.getElementById("status").textContent);
  check((await loading()) === "Loading…", "the page should say it is loading the game, says " + JSON.stringify(await loading()));
  const offset = scrollView(await page.tree()).offset;
  await page.stroke([[500, 400], [450, 380], [400, 360], [350, 340], [300, 320]]);
  await page.wait(1);
  const tree = await page.tree();
  check(tree.scene === "QXMainScene", "the map should stay while the game's files are on their way");
  check(JSON.stringify(scrollView(tree).offset) !== JSON.stringify(offset), "the map should take a drag while it waits");

  browser.server.release(heldUrl);
  await page.waitFor((t) => t.scene === "QXFindGoodsScene", 10, "find the goods once its files came");
  check((await loading()) === false, "the loading line should go with the game started");
  check(page.errors.length === 0, "the page reported errors: " + page.errors.join("\n"));
  const missing = page.lines.filter((l) => /not found|files:/.test(l));
  check(missing.length === 0, "nothing should be missing:\n" + missing.join("\n"));
}, "web: the map starts on its own pack, the rest follows, a game whose files are on their way waits with the map playing");
