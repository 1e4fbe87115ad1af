// Find the goods played by touch to its reward in the page; the sticker is
// in the store, and stays there when the tab is closed right after the award
// and a new one opened, and when the browser is started again.
"use strict";

const { check, enterGame, find, main, stickerStock } = require("./page_driver");

const FIND_GOODS = 101;

async function findEveryItem(page) {
  const tree = await page.tree();
  check(tree.scene === "QXFindGoodsScene", "expected the find-the-goods game, got " + tree.scene);
  const menus = tree.root.children[0].children.filter((c) => c.kind === "menu" && c.tag >= 41 && c.tag <= 44);
  check(menus.length === 3 || menus.length === 4, "expected three or four items, found " + menus.length);
  for (const menu of menus) {
    const button = find(menu, menu.tag, "button")[0];
    check(button && menu.visible && button.enabled, "item " + menu.tag + " should be ready to find");
    await page.tap([menu.x + button.x, menu.y + button.y]);
  }
  const after = await page.tree();
  for (const menu of menus) {
    check(!find(after.root.children[0], menu.tag, "button")[0].enabled, "item " + menu.tag + " should be found");
  }
}

main(async (browser) => {
  let page = await browser.open({ seed: 7, epoch: 1800000000 });
  await page.wait(0.1);
  await enterGame(page, FIND_GOODS, "QXFindGoodsScene");
  await page.wait(0.6);
  await findEveryItem(page);
  await page.waitFor((t) => find(t.root, 500, "button").length > 0, 5, "the reward screen");
  // Closed right after the award: the sticker must be kept all the same.
  await page.tab.close();

  page = await browser.open();
  const held = stickerStock(await page.readStore());
  const numbers = Object.keys(held);
  check(numbers.length === 1, "one sticker should be in stock after the award, store holds " + JSON.stringify(held));
  const [n] = numbers;
  check(held[n] === 1 && n >= 12 && n <= 19, "three stars award one of stickers 12 to 19, got " + JSON.stringify(held));
  check(page.errors.length === 0, "the page reported errors: " + page.errors.join("\n"));

  await browser.stop();
  await browser.launch();
  page = await browser.open();
  const again = stickerStock(await page.readStore());
  check(JSON.stringify(again) === JSON.stringify(held), "a browser restart should keep " + JSON.stringify(held) + ", holds " + JSON.stringify(again));
}, "web: find the goods played by touch to its reward; the sticker outlives the closed tab and the browser");
