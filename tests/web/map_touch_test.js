// A finger on an animal shows its name card, as on the desktop: real touch
// events through the page, the card read from the page's scene tree. On
// every shape of screen: stretched over a landscape one, letterboxed when
// the parent keeps the shape, and a portrait one showing the landscape game
// letterboxed.
"use strict";

const { FRAME, check, main, scrollView, tapPoint, walk } = require("./page_driver");

const FIRST_ANIMAL = 10;
const ENGLISH_CARD = 35;

const SCREENS = [
  { name: "landscape", width: 1024, height: 768, params: {}, box: { x: 0, y: 0, w: 1024, h: 768 } },
  { name: "wide, stretched", width: 1200, height: 600, params: {}, box: { x: 0, y: 0, w: 1200, h: 600 } },
  { name: "wide, keep-aspect", width: 1200, height: 600, params: { "keep-aspect": "" }, box: { x: 200, y: 0, w: 800, h: 600 } },
  { name: "portrait", width: 600, height: 900, params: {}, box: { x: 0, y: 225, w: 600, h: 450 } },
];

async function nameCard(page, what, atRest = false) {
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
  if (atRest) {
    await page.tab.waitForFunction(() => zoo.resting(), null, { timeout: 60000 });
    await page.down(target.point);
    check(!(await page.tab.evaluate(() => zoo.resting())), "a finger should wake the page at rest");
    await page.wait(FRAME);
    await page.up();
    await page.wait(FRAME);
  } else {
    await page.tap(target.point);
  }
  const number = target.animal.tag - FIRST_ANIMAL + 1;
  const cardsOf = (t) => [...walk(t.root)].filter((n) => n.tag === ENGLISH_CARD && n.kind === "sprite");
  // The frame round the animal plays first, then the card shows.
  const shown = await page.waitFor((t) => cardsOf(t).length > 0, 3, "the name card of animal " + number + " " + what);
  const cards = cardsOf(shown);
  check(cards.length === 1, "a touch on animal " + number + " should show one name card " + what);
  check(
    cards[0].file === "mainRes/m_zp/m_en" + number + ".png",
    "animal " + number + " should show its English card " + what + ", shows " + cards[0].file
  );
}

main(async (browser) => {
  for (const screen of SCREENS) {
    const what = "on a " + screen.name + " screen";
    const page = await browser.open({ seed: 7, epoch: 1800000000, ...screen.params });
    await page.tab.setViewportSize({ width: screen.width, height: screen.height });
    await page.reload();
    check(
      JSON.stringify(page.box) === JSON.stringify(screen.box),
      "the game should fill " + JSON.stringify(screen.box) + " " + what + ", fills " + JSON.stringify(page.box)
    );
    await nameCard(page, what);
    check(page.errors.length === 0, "the page reported errors " + what + ": " + page.errors.join("\n"));
    await page.tab.close();
  }
  // On its own clock (no epoch) a page at rest waits on a slow timer: the
  // finger wakes it at once, and its touch lands as at the full pace.
  const page = await browser.open({ seed: 7 });
  await nameCard(page, "on a page at rest", true);
  await page.tab.close();
}, "web: a touch on an animal shows its name card, on every shape of screen and at rest");
