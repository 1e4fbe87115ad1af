// The sticker book by touch in the page: a sticker dragged from the shelf
// onto page 1 and the 1-second hold that offers to take it off; a reload
// brings the stock and the placed stickers back exactly.
"use strict";

const { FRAME, check, find, layer, main, openStickerBook, walk } = require("./page_driver");

const STOCK = { stick1: "2", stick2: "1", stick5: "3" };
const DELETE_BUTTON = 5;

function page(tree, number) {
  const want = "stickRes/s_bg" + number + ".png";
  const pages = layer(tree).children.filter((c) => c.kind === "sprite" && c.file === want);
  check(pages.length === 1, "page " + number + " should be on the layer once");
  return pages[0];
}

// [[sticker, x, y]] on the page, in the page's own coordinates.
function placed(tree, number) {
  return page(tree, number)
    .children.filter((c) => c.kind === "sprite" && c.tag >= 301 && c.tag <= 319)
    .map((c) => [c.tag - 300, c.x, c.y])
    .sort();
}

function shelf(tree) {
  const views = [...walk(layer(tree))].filter((n) => n.kind === "scrollview");
  check(views.length === 1, "the book should have one shelf");
  return views[0];
}

function shelfCentre(tree, sticker) {
  const view = shelf(tree);
  const pic = view.children[0].children.find((c) => c.tag === 200 + sticker);
  return pic ? [view.x + view.offset[0] + pic.x, view.y + view.offset[1] + pic.y] : null;
}

// The digits of the sticker's stock label on the shelf.
function label(tree, sticker) {
  const digits = {};
  for (const c of shelf(tree).children[0].children) digits[c.tag] = c.file;
  let text = "";
  for (let j = 0; j < 10 && digits[sticker + 500 + 100 * j]; j++) {
    text += digits[sticker + 500 + 100 * j].slice("stickRes/s_num".length, -".png".length);
  }
  return text;
}

function shown(tree) {
  return {
    page1: placed(tree, 1),
    labels: [1, 2, 5].map((n) => label(tree, n)),
  };
}

main(async (browser) => {
  const tab = await browser.open({ seed: 7, epoch: 1800000000 });
  await tab.replaceStore(STOCK);
  await tab.reload();
  await tab.wait(0.1);
  await openStickerBook(tab);
  let tree = await tab.tree();
  check(label(tree, 1) === "2" && label(tree, 5) === "3", "the shelf should show the stock the store holds");

  // Drag sticker 1 off the shelf onto page 1.
  const start = shelfCentre(tree, 1);
  check(start, "sticker 1 should be on the shelf");
  await tab.down(start);
  await tab.wait(FRAME);
  await tab.move([start[0], start[1] + 30]);
  await tab.wait(FRAME);
  await tab.move([300, 500]);
  await tab.wait(FRAME);
  await tab.up();
  await tab.wait(FRAME);
  tree = await tab.tree();
  check(JSON.stringify(placed(tree, 1)) === JSON.stringify([[1, 300, 500]]), "sticker 1 should be on page 1 at (300, 500): " + JSON.stringify(placed(tree, 1)));
  check(label(tree, 1) === "1", "one sticker 1 should be left on the shelf, shows " + label(tree, 1));

  // The finger held on it for a second offers to take it off.
  await tab.down([300, 500]);
  await tab.wait(1.1);
  await tab.up();
  await tab.wait(FRAME);
  tree = await tab.tree();
  check(find(page(tree, 1), DELETE_BUTTON, "button").length === 1, "a 1-second hold should show the delete button");

  const before = shown(tree);
  await tab.stored();
  await tab.reload();
  await tab.wait(0.1);
  await openStickerBook(tab);
  const after = shown(await tab.tree());
  check(JSON.stringify(after) === JSON.stringify(before), "a reload should bring the book back: " + JSON.stringify(before) + " became " + JSON.stringify(after));
  check(tab.errors.length === 0, "the page reported errors: " + tab.errors.join("\n"));
}, "web: the sticker book's drag and hold work by touch, and a reload keeps it");
