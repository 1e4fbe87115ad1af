// After one visit the game plays with the server gone: the page comes back on
// a reload, the map shows, find the goods is played to its reward, the
// sticker book takes a sticker, and the stickers stored before are there.
// Nothing the game asks for is missing (no stand-in anywhere).
"use strict";

const { FRAME, allKept, check, enterGame, find, layer, main, openStickerBook, stickerStock, walk } = require("./offline_driver");

const FIND_GOODS = 101;
const REWARD_BUTTON = 500;
const STOCK = { stick2: "3" };

async function findEveryItem(page) {
  const tree = await page.tree();
  const menus = layer(tree).children.filter((c) => c.kind === "menu" && c.tag >= 41 && c.tag <= 44);
  check(menus.length >= 3, "the find-the-goods picture should hide three or four items, found " + menus.length);
  for (const menu of menus) {
    const button = find(menu, menu.tag, "button")[0];
    await page.tap([menu.x + button.x, menu.y + button.y]);
  }
}

main(async (browser, root) => {
  let page = await browser.open({ seed: 7, epoch: 1800000000 });
  await page.replaceStore(STOCK);
  await allKept(page, root);
  await page.tab.close();

  await browser.server.stop();
  page = await browser.open({ seed: 7, epoch: 1800000000 });
  check((await page.scene()) === "QXMainScene", "offline, the page should show the map");
  check(JSON.stringify(stickerStock(await page.readStore())) === JSON.stringify({ 2: 3 }), "the stored stickers should be there offline");

  await enterGame(page, FIND_GOODS, "QXFindGoodsScene");
  await page.wait(0.6);
  await findEveryItem(page);
  await page.waitFor((t) => find(t.root, REWARD_BUTTON, "button").length > 0, 5, "the reward screen");
  await page.stored();
  const stock = stickerStock(await page.readStore());
  const count = Object.values(stock).reduce((a, b) => a + b, 0);
  check(count === 4 && stock[2] >= 3, "the award should join the stored stickers, store holds " + JSON.stringify(stock));

  // The reward's button covers the screen and leads home once the stars are shown.
  await page.wait(4);
  await page.tap([512, 384]);
  await page.waitFor((t) => t.scene === "QXMainScene", 5, "the map after the reward");

  await openStickerBook(page);
  let tree = await page.tree();
  const shelf = [...walk(layer(tree))].find((n) => n.kind === "scrollview");
  const onShelf = shelf.children[0].children.filter((c) => c.tag >= 201 && c.tag <= 219).map((c) => c.tag - 200);
  check(JSON.stringify(onShelf.sort((a, b) => a - b)) === JSON.stringify(Object.keys(stock).map(Number).sort((a, b) => a - b)),
    "the shelf should hold the stickers in stock " + JSON.stringify(stock) + ", holds " + JSON.stringify(onShelf));
  const pic = shelf.children[0].children.find((c) => c.tag === 202);
  const start = [shelf.x + shelf.offset[0] + pic.x, shelf.y + shelf.offset[1] + pic.y];
  await page.down(start);
  await page.wait(FRAME);
  await page.move([start[0], start[1] + 30]);
  await page.wait(FRAME);
  await page.move([300, 500]);
  await page.wait(FRAME);
  await page.up();
  await page.wait(FRAME);
  tree = await page.tree();
  const placed = [...walk(layer(tree))].filter((n) => n.kind === "sprite" && n.tag === 302);
  check(placed.length === 1, "sticker 2 should be on the page after the drag");

  const missing = page.lines.filter((l) => /not found|files:|could not be fetched/.test(l));
  check(missing.length === 0, "offline, nothing should be missing:\n" + missing.join("\n"));
  check(page.errors.length === 0, "the page reported errors: " + page.errors.join("\n"));
}, "web: after one visit the game plays offline, the map, find the goods and the sticker book, the stickers kept");
