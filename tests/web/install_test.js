// The page can be put on a home screen: its manifest holds what a browser
// needs to offer the install (the browser itself finds nothing missing), each
// icon is a picture of the size the manifest says, a maskable one among them,
// and the page has its own title, icon and colours.
"use strict";

const { check, main, allKept } = require("./offline_driver");

// Width and height from a PNG's header.
function pngSize(bytes) {
  const b = Buffer.from(bytes);
  check(b.subarray(1, 4).toString() === "PNG" && b.subarray(12, 16).toString() === "IHDR", "an icon is no PNG");
  return b.readUInt32BE(16) + "x" + b.readUInt32BE(20);
}

main(async (browser, root) => {
  {
    const page = await browser.open();
    // A worker that answers fetches is one of the browser's conditions for the install.
    await allKept(page, root);
    await page.reload();

    const manifest = await page.cdp.send("Page.getAppManifest");
    check(manifest.errors.length === 0, "the browser finds faults in the manifest: " + JSON.stringify(manifest.errors));
    const m = JSON.parse(manifest.data);
    check(m.name === "Zoo" && m.short_name === "Zoo", "name and short name should be the game's: " + m.name + ", " + m.short_name);
    check(m.display === "fullscreen" && m.orientation === "landscape", "full screen and landscape, got " + m.display + ", " + m.orientation);
    check(/^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color), "theme and background colours");
    check(new URL(m.start_url, manifest.url).href === browser.base, "the game starts at the page itself, not " + m.start_url);

    const sizes = {};
    for (const icon of m.icons) {
      const response = await page.tab.request.get(new URL(icon.src, manifest.url).href);
      check(response.ok(), icon.src + " is not there");
      const real = pngSize(await response.body());
      check(real === icon.sizes, icon.src + " says " + icon.sizes + " but is " + real);
      sizes[icon.purpose + " " + icon.sizes] = true;
    }
    for (const want of ["any 192x192", "any 512x512", "maskable 512x512"]) {
      check(sizes[want], "no " + want + " icon among " + Object.keys(sizes).join(", "));
    }

    const errors = await page.cdp.send("Page.getInstallabilityErrors");
    check(errors.installabilityErrors.length === 0, "the browser would not offer the install: " + JSON.stringify(errors.installabilityErrors));

    const head = await page.tab.evaluate(() => ({
      title: document.title,
      theme: (document.querySelector('meta[name="theme-color"]') || {}).content,
      touchIcon: (document.querySelector('link[rel="apple-touch-icon"]') || {}).href,
    }));
    check(head.title === "Zoo", "the page's title should be the game's, is " + JSON.stringify(head.title));
    check(head.theme === m.theme_color, "the page's colour should be the manifest's theme colour");
    const touchIcon = await page.tab.request.get(head.touchIcon);
    check(touchIcon.ok() && pngSize(await touchIcon.body()) === "180x180", "the tablets' home-screen icon should be 180 x 180");
  }
}, "web: the manifest offers the install, its icons are the sizes it says, the page has its title and colours");
