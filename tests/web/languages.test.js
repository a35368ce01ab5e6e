// The browser's languages choose the grown-ups' words: the first of navigator.languages the
// game has wins (docs/texts.md), and the notice shows in it, diacritics and all.
//   SITE=<site folder> [SHOTS=<folder>] NODE_PATH=<driver's node_modules> node --test tests/web/
"use strict";
const assert = require("node:assert/strict");
const { test, before, after } = require("node:test");
const h = require("./harness.js");

before(h.setUp);
after(h.tearDown);

const shownText = (page, objectPath) =>
  page.evaluate((p) => Module.ccall("ll_web_text", "string", ["string"], [p]), objectPath);

test("the first of navigator.languages the game has shows: Japanese no, Polish yes", async () => {
  const { context, page } = await h.openGame("", {
    init: () => Object.defineProperty(navigator, "languages", { get: () => ["ja-JP", "pl-PL", "en-US"] }),
  });
  try {
    await h.waitFor(page, () => Module._ll_web_frames() > 90);  // the fade-in is over
    assert.match(await shownText(page, "UI/StartPrivacy/Message"), /^Witajcie, dorośli!/);
    assert.equal(await shownText(page, "GrownUpsUI/Gate/Heading"), "Dla dorosłych: wpisz te cyfry");
    await h.shot(page, "web_privacy_notice_pl");
  } finally {
    await context.close();
  }
});

test("a browser in no language the game has shows English", async () => {
  const { context, page } = await h.openGame("", {
    init: () => Object.defineProperty(navigator, "languages", { get: () => ["ja-JP", "zh-CN"] }),
  });
  try {
    assert.match(await shownText(page, "UI/StartPrivacy/Message"), /^Hello grown-ups!/);
  } finally {
    await context.close();
  }
});
