// A finger on an animal shows its name card, as on the desktop: real touch
// events through the page, the card read from the page's scene tree.
"use strict";

const { check, main, scrollView, tapPoint, walk } = require("./page_driver");

const FIRST_ANIMAL = 10;
const ENGLISH_CARD = 35;

main(async (browser) => {
  const page = await browser.open({ seed: 7, epoch: 1800000000 });
  await page.wait(0.5);
  const tree = await page.tree();
  check(tree.scene === "QXMainScene", "the page should start on the map");
  const view = scrollView(tree);
  const animals = view.children[0].children.filter((c) => c.tag >= FIRST_ANIMAL && c.tag < FIRST_ANIMAL + 16);
  check(animals.length === 16, "the map should hold its sixteen animals, holds " + animals.length);
  let target = null;
  for (const a of animals) {
    const point = tapPoint(tree, [a.x, a.y, a.w * a.sx * 0.4, a.h * a.sy * 0.4], view.offset);
    if (point) {
      target = { animal: a, point };
      break;
    }
  }
  check(target, "some animal should be on screen");
  await page.tap(target.point);
  const number = target.animal.tag - FIRST_ANIMAL + 1;
  const cardsOf = (tree) => [...walk(tree.root)].filter((n) => n.tag === ENGLISH_CARD && n.kind === "sprite");
  // The frame round the animal plays first, then the card shows.
  const shown = await page.waitFor((tree) => cardsOf(tree).length > 0, 3, "the name card of animal " + number);
  const cards = cardsOf(shown);
  check(cards.length === 1, "a touch on animal " + number + " should show one name card, shows " + cards.length);
  check(
    cards[0].file === "mainRes/m_zp/m_en" + number + ".png",
    "animal " + number + " should show its English card, shows " + cards[0].file
  );
  check(page.errors.length === 0, "the page reported errors: " + page.errors.join("\n"));
}, "web: a touch on an animal shows its name card");
