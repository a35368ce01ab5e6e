// The browser build in Debian's headless chromium: a child's first run by touch with the game's
// log lines read from the console and screenshots that must show a picture, the back key and
// the back gesture, the upright phone, a 20 : 9 phone filled edge to edge, settings in the browser's storage (kept, missing,
// full, damaged), a lost WebGL context, and a start with the network gone.
//   SITE=<site folder> [SHOTS=<folder>] NODE_PATH=<driver's node_modules> node --test tests/web/
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { test, before, after } = require("node:test");
const h = require("./harness.js");

const SETTINGS_KEY = "little-loco-settings";
const MB = 1024 * 1024;

before(h.setUp);
after(h.tearDown);

const storedSettings = (page) => page.evaluate((k) => localStorage.getItem(k), SETTINGS_KEY);

test("first run by touch: privacy notice, play, the loading screen, a train chosen", async () => {
  // Everything the first visit fetches, as the server sent it (compressed).
  const { context, page, lines } = await (async () => {
    const context = await h.browser().createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(h.VIEWPORT);
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    page.on("pageerror", (e) => lines.push(`pageerror: ${e.message}`));
    return { context, page, lines };
  })();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  await page.goto(h.origin() + "/?log", { waitUntil: "load" });
  await h.waitForStart(page);

  assert.equal(await h.sceneName(page), "MainMenu");
  await h.waitFor(page, () => Module._ll_web_frames() > 90);  // the fade-in is over
  assert.ok(await h.isShown(page, "UI/StartPrivacy"), "the privacy notice shows on the first run");
  await h.shot(page, "web_privacy_notice");

  await h.tap(page, "UI/StartPrivacy/AcceptButton");
  await h.waitForLine(lines, "initialize");
  await h.waitFor(page, () => !Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                            ["UI/StartPrivacy", 0])));
  assert.match(await storedSettings(page), /^little-loco-settings 1\n(.*\n)*PRIVACY=1\n/);
  await h.shot(page, "web_main_menu");

  // Escape and the browser's back gesture are the back key: each opens the exit pop-up.
  await page.keyboard.press("Escape");
  await h.waitForLine(lines, "Exit Button Pressed");
  await h.waitFor(page, () => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                           ["UI/ExitPopUp/NoButton", 0])));
  await h.shot(page, "web_exit_popup");
  await h.tap(page, "UI/ExitPopUp/NoButton");
  await h.waitFor(page, () => !Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                            ["UI/ExitPopUp/NoButton", 0])));
  await page.evaluate(() => history.back());
  await h.waitFor(page, () => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                           ["UI/ExitPopUp/NoButton", 0])));
  assert.equal(lines.filter((l) => l === "Exit Button Pressed").length, 2);
  assert.equal(new URL(page.url()).origin, h.origin(), "the back gesture stays in the game");
  await h.tap(page, "UI/ExitPopUp/NoButton");
  await h.waitFor(page, () => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                           ["UI/PlayButton", 0])));

  await h.tap(page, "UI/PlayButton");
  await h.waitFor(page, () => Module.ccall("ll_web_scene_name", "string", [], []) === "LoadingScene");
  await h.waitFor(page, () => Module._ll_web_frames() > 0 &&
                              document.getElementById("loading").hidden);
  await new Promise((r) => setTimeout(r, 1500));
  await h.shot(page, "web_loading_screen");
  await h.waitForLine(lines, ".....................Loading The Desired Scene.....................", 60000);
  // The selection: only the red steam engine is open on a first run; a tap chooses it and the
  // engine scene opens after the loading screen.
  await h.waitFor(page, () => Module.ccall("ll_web_scene_name", "string", [], []) === "SelectionScene");
  // The loading screen promised an advert: the house card is up over the selection, and its
  // close button takes it away.
  await h.waitFor(page, () => Number.isFinite(Module._ll_web_ad_close(0)));
  await new Promise((r) => setTimeout(r, 500));
  await h.shot(page, "web_advert_card");
  const close = await page.evaluate(() => ({ x: Module._ll_web_ad_close(0), y: Module._ll_web_ad_close(1) }));
  await page.touchscreen.tap(close.x, close.y);
  await h.waitFor(page, () => !Number.isFinite(Module._ll_web_ad_close(0)));
  await h.waitFor(page, () => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                           ["Carousel/Scroll/Train2/Lock", 0])));
  await new Promise((r) => setTimeout(r, 1500));
  await h.shot(page, "web_selection");
  assert.ok(lines.filter((l) => l === "0").length >= 2, "the selection logs the level reached and the last one");
  await h.tap(page, "Carousel/Scroll/Train1");
  await h.waitFor(page, () => Module.ccall("ll_web_scene_name", "string", [], []) === "LoadingScene");
  await h.waitFor(page, () => Module.ccall("ll_web_scene_name", "string", [], []) === "EngineAssembling", undefined,
                  60000);
  await new Promise((r) => setTimeout(r, 1500));
  await h.shot(page, "web_engine_scene");
  const next = await h.sceneName(page);

  assert.deepEqual(lines.filter((l) => l.startsWith("pageerror")), []);
  assert.deepEqual(lines.filter((l) => /^(error|little-loco: cannot)/.test(l)), []);
  const firstFrameMs = await page.evaluate(() => window.llFirstFrameMs);
  assert.equal(next, "EngineAssembling");
  console.log(`first visit: ${(bytes / MB).toFixed(2)} MB fetched (compressed as served), ` +
              `first frame ${firstFrameMs.toFixed(0)} ms after navigation`);
  assert.ok(bytes > 0 && bytes <= 10 * MB, `the first visit fetched ${bytes} bytes`);
  await context.close();
});

// A page cannot close itself: "Yes" on the exit pop-up leaves for the page the parent came from.
test("yes on the exit pop-up leaves the game for the page before it", async () => {
  const { context, page } = await h.openGame("");
  await h.waitFor(page, () => Module._ll_web_frames() > 90);
  await h.tap(page, "UI/StartPrivacy/AcceptButton");
  await h.waitFor(page, () => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                           ["UI/PlayButton", 0])));
  await page.keyboard.press("Escape");
  await h.waitFor(page, () => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                           ["UI/ExitPopUp/YesButton", 0])));
  await h.tap(page, "UI/ExitPopUp/YesButton");
  await page.waitForFunction(() => location.href === "about:blank", { timeout: 10000 });
  await context.close();
});

test("held upright, the game asks for the phone to be turned", async () => {
  const { context, page } = await h.openGame("");
  const turn = () => page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  assert.equal(await turn(), "none");
  await page.setViewport({ ...h.VIEWPORT, width: 540, height: 960 });
  assert.equal(await turn(), "flex");
  await h.shot(page, "web_turn_your_phone");
  await page.setViewport(h.VIEWPORT);
  assert.equal(await turn(), "none");
  await context.close();
});

test("a 20 : 9 phone is filled to its side edges, no bars", async () => {
  const { context, page } = await h.openGame("");
  await page.setViewport({ ...h.VIEWPORT, width: 915, height: 412 });
  await h.waitFor(page, () => Module._ll_web_frames() > 120);
  const png = h.decodePng(fs.readFileSync(await h.shot(page, "web_wide_phone")));
  const bar = [0x2b, 0x2d, 0x42];
  const barred = [];
  for (const x of [0, 1, png.width - 2, png.width - 1])
    for (let y = 0; y < png.height; y += 6) {
      const c = png.at(x, y);
      if (c.every((v, i) => Math.abs(v - bar[i]) <= 2)) barred.push([x, y]);
    }
  assert.equal(png.width, 915 * h.VIEWPORT.deviceScaleFactor);
  assert.deepEqual(barred, [], "the side columns show the game's picture");
  // A notch on the left (the page's safe-area inset): the exit button moves in by as much.
  const before = await h.pointOf(page, "UI/ExitButton");
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { left: 40, leftMax: 40 } });
  const frames = await page.evaluate(() => Module._ll_web_frames());
  await h.waitFor(page, (f) => Module._ll_web_frames() > f + 60, frames);
  const after = await h.pointOf(page, "UI/ExitButton");
  assert.ok(Math.abs(after.x - before.x - 40) < 2, `the exit button moved from ${before.x} to ${after.x}`);
  await context.close();
});

test("settings are kept in the browser's storage across a reload", async () => {
  const { context, page } = await h.openGame("");
  await h.waitFor(page, () => Module._ll_web_frames() > 90);
  await h.tap(page, "UI/StartPrivacy/AcceptButton");
  await h.waitFor(page, () => /PRIVACY=1/.test(localStorage.getItem("little-loco-settings") || ""));
  await page.reload({ waitUntil: "load" });
  await h.waitForStart(page);
  await h.waitFor(page, () => Module._ll_web_frames() > 30);
  assert.equal(await h.isShown(page, "UI/StartPrivacy"), false, "the accepted notice stays away");
  assert.ok(await h.isShown(page, "UI/PlayButton"));
  await context.close();
});

// Storage that cannot be used: the game goes on with its settings in memory, and the child sees
// nothing of it (no error on the page, the notice accepted for this visit).
const storageFaults = [
  { name: "no storage at all (private browsing)", warns: true, init: () => {
    Object.defineProperty(window, "localStorage", { get() { throw new DOMException("denied", "SecurityError"); } });
  } },
  { name: "a full quota", warns: true, init: () => {
    Storage.prototype.setItem = function () { throw new DOMException("full", "QuotaExceededError"); };
  } },
  { name: "a damaged stored value", warns: false, damaged: true, init: () => {
    if (!sessionStorage.getItem("seeded")) {
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("little-loco-settings", "little-loco-settings 1\nPRIVACY=1\nConsentSet=");
    }
  } },
];
for (const fault of storageFaults) {
  test(`storage fault: ${fault.name}`, async () => {
    const { context, page, lines } = await h.openGame("?log", { init: fault.init });
    await h.waitFor(page, () => Module._ll_web_frames() > 90);
    assert.ok(await h.isShown(page, "UI/StartPrivacy"), "the store starts empty");
    await h.tap(page, "UI/StartPrivacy/AcceptButton");
    await h.waitForLine(lines, "initialize");
    await h.waitFor(page, () => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"],
                                                             ["UI/PlayButton", 0])));
    const refusals = lines.filter((l) => l.includes("storage refused"));
    assert.equal(refusals.length, fault.warns ? 1 : 0, lines.join("\n"));
    if (fault.damaged) {
      assert.match(await page.evaluate(() => localStorage.getItem("little-loco-settings.damaged")), /ConsentSet=$/);
      assert.match(await storedSettings(page), /PRIVACY=1/);
    }
    assert.deepEqual(lines.filter((l) => l.startsWith("pageerror")), []);
    await h.tap(page, "UI/PlayButton");
    await h.waitFor(page, () => Module.ccall("ll_web_scene_name", "string", [], []) === "LoadingScene");
    await context.close();
  });
}

test("a lost WebGL context: drawing comes back when the browser restores it", async () => {
  const { context, page, lines } = await h.openGame("?log");
  await h.waitFor(page, () => Module._ll_web_frames() > 90);
  await page.evaluate(() => {
    const gl = document.getElementById("canvas").getContext("webgl2") ||
               document.getElementById("canvas").getContext("webgl");
    window.llLoser = gl.getExtension("WEBGL_lose_context");
    window.llLoser.loseContext();
  });
  await new Promise((r) => setTimeout(r, 500));
  const during = await page.evaluate(() => Module._ll_web_frames());
  await page.evaluate(() => window.llLoser.restoreContext());
  await h.waitForLine(lines, "little-loco: warning: drawing restored after the browser lost the WebGL context", 10000);
  await h.waitFor(page, (n) => Module._ll_web_frames() > n + 30, during);
  await h.shot(page, "web_after_context_restored");
  // The game went on while the context was gone: it still takes a tap.
  await h.tap(page, "UI/StartPrivacy/AcceptButton");
  await h.waitForLine(lines, "initialize");
  assert.deepEqual(lines.filter((l) => l.startsWith("pageerror")), []);
  await context.close();
});

// Sound starts with the first touch; a hidden page is silent and its game waits, and shown
// again both go on.
test("sound starts on the first touch and pauses while the page is hidden", async () => {
  const { context, page } = await h.openGame("");
  await h.waitFor(page, () => Module._ll_web_frames() > 90);
  // Headless chromium lets sound start untouched; a phone's browser holds it suspended, as here.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  await h.waitFor(page, () => Module.SDL2.audioContext.state === "suspended");
  await h.tap(page, "UI/StartPrivacy/AcceptButton");
  await h.waitFor(page, () => Module.SDL2.audioContext.state === "running");
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => value });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (value ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await h.waitFor(page, () => Module.SDL2.audioContext.state === "suspended");
  await setHidden(false);
  await h.waitFor(page, () => Module.SDL2.audioContext.state === "running");
  const frames = await page.evaluate(() => Module._ll_web_frames());
  await h.waitFor(page, (n) => Module._ll_web_frames() > n + 10, frames);
  await context.close();
});

test("once loaded, the game starts again with the network gone", async () => {
  const { context, page, lines } = await h.openGame("?log");
  // Installed means every file is kept; from then on the worker answers the page's requests.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await h.waitFor(page, () => navigator.serviceWorker.controller !== null);
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names.find((n) => n.startsWith("little-loco-")));
    return (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
  });
  for (const file of ["/", "/index.html", "/little-loco.js", "/little-loco.wasm", "/little-loco.data",
                      "/manifest.webmanifest", "/icon-192.png", "/icon-512.png"]) {
    assert.ok(kept.includes(file), `${file} is kept for offline play (kept: ${kept.join(", ")})`);
  }
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: "load" });
  await h.waitForStart(page);
  await h.waitFor(page, () => Module._ll_web_frames() > 60);
  assert.equal(await h.sceneName(page), "MainMenu");
  await h.shot(page, "web_offline_start");
  assert.deepEqual(lines.filter((l) => l.startsWith("pageerror")), []);
  await context.close();
});

test("the web app manifest installs a full-screen landscape app with its icons", async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(h.site(), "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  assert.equal(manifest.start_url, "./");
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(h.site(), icon.src));
    const [w, hgt] = icon.sizes.split("x").map(Number);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [w, hgt], icon.src);
    assert.ok(h.distinctColours(png) > 50, `${icon.src} shows a picture`);
  }
});

// The frame figures of docs/performance.md: not a timed test (nothing here fails on speed), the
// numbers are printed for the record.
test("frame figures: first frame and the main menu's frame cost", async () => {
  const { context, page } = await h.openGame("");
  const firstFrameMs = await page.evaluate(() => window.llFirstFrameMs);
  await h.waitFor(page, () => Module._ll_web_frames() > 60);
  await page.evaluate(() => Module._ll_web_frame_ms(2));
  const start = await page.evaluate(() => ({ frames: Module._ll_web_frames(), at: performance.now() }));
  await h.waitFor(page, (n) => Module._ll_web_frames() > n + 300, start.frames, 60000);
  const f = await page.evaluate((s) => ({
    mean: Module._ll_web_frame_ms(0), max: Module._ll_web_frame_ms(1),
    interval: (performance.now() - s.at) / (Module._ll_web_frames() - s.frames),
  }), start);
  console.log(`browser frame figures: first frame ${firstFrameMs.toFixed(0)} ms after navigation; main menu ` +
              `frame work ${f.mean.toFixed(2)} ms mean, ${f.max.toFixed(2)} ms max; ` +
              `one frame every ${f.interval.toFixed(2)} ms (${VIEW()})`);
  assert.ok(f.mean > 0);
  await context.close();
});

function VIEW() {
  return `${h.VIEWPORT.width} x ${h.VIEWPORT.height} CSS px at ${h.VIEWPORT.deviceScaleFactor}x`;
}
