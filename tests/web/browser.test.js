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

test("first run by touch: privacy notice, play, the loading screen, a train chosen, a part placed", async () => {
  // Everything the first visit fetches, the page's and the service worker's, as the server
  // sent it (compressed, headers included).
  const mark = h.trafficMark();
  const { context, page, lines } = await (async () => {
    const context = await h.browser().createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(h.VIEWPORT);
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    page.on("pageerror", (e) => lines.push(`pageerror: ${e.message}`));
    return { context, page, lines };
  })();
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
  const engineShot = fs.readFileSync(await h.shot(page, "web_engine_scene"));

  // The main thing a child does: a finger drags the chimney onto its place, where it snaps.
  const kills = () => lines.filter((l) => l === "kill").length;
  const killsBefore = kills();
  const fingers = await h.Fingers.of(page);
  const chimney = await h.pointOf(page, "MotorHook/Motor/Chimney");
  const goal = await h.pointOf(page, "MotorHook/Motor/ChimneyGoal");
  await h.dragFinger(page, fingers, 1, chimney, goal, 30);
  await h.until(() => kills() > killsBefore, "the part snapped (log line \"kill\")");
  assert.equal(kills(), killsBefore + 1);
  await new Promise((r) => setTimeout(r, 1500));  // settled on its place
  const placed = await h.pointOf(page, "MotorHook/Motor/Chimney");
  assert.ok(Math.hypot(placed.x - chimney.x, placed.y - chimney.y) > 50, "the chimney left the shelf");
  const placedShot = fs.readFileSync(await h.shot(page, "web_engine_part_placed"));
  const around = (p) => ({ x: p.x - 25, y: p.y - 25, w: 50, h: 50 });
  const atShelf = h.changedShare(engineShot, placedShot, around(chimney), h.VIEWPORT.deviceScaleFactor);
  const atPlace = h.changedShare(engineShot, placedShot, around(placed), h.VIEWPORT.deviceScaleFactor);
  assert.ok(atShelf > 0.2 && atPlace > 0.2,
            `the picture changed where the part was (${atShelf.toFixed(2)}) and where it went (${atPlace.toFixed(2)})`);

  assert.deepEqual(lines.filter((l) => l.startsWith("pageerror")), []);
  assert.deepEqual(lines.filter((l) => /^(error|little-loco: cannot)/.test(l)), []);
  assert.deepEqual(lines.filter((l) => /Ignored attempt to cancel/.test(l)), []);
  const firstFrameMs = await page.evaluate(() => window.llFirstFrameMs);

  // The first visit is over once the service worker keeps every file; each file came whole
  // once (the worker's own fetches are answered from the browser's cache).
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names.find((n) => n.startsWith("little-loco-")));
    if (!(await cache.match("little-loco.data"))) throw new Error("the worker kept no game data");
  });
  const sent = h.trafficSince(mark);
  const whole = new Map();
  for (const a of sent.answers) if (a.status === 200) whole.set(a.path, [...(whole.get(a.path) || []), a.bytes]);
  const listing = [...whole].map(([p, sizes]) => `${p} ${sizes.map((b) => (b / 1024).toFixed(0) + " KB").join(" + ")}`);
  const revalidated = sent.answers.filter((a) => a.status === 304).length;
  console.log(`first visit: ${(sent.bytes / MB).toFixed(2)} MB sent by the server to the page and its service ` +
              `worker (compressed, headers included); ${revalidated} answers were "not modified"; whole files: ` +
              `${listing.join(", ")}; first frame ${firstFrameMs.toFixed(0)} ms after navigation`);
  for (const file of ["/little-loco.wasm", "/little-loco.data", "/little-loco.js", "/sw.js", "/icon-512.png"]) {
    assert.equal((whole.get(file) || []).length, 1, `${file} came whole once (${listing.join(", ")})`);
  }
  assert.ok(sent.bytes > 1 * MB && sent.bytes <= 3 * MB, `the first visit took ${sent.bytes} bytes`);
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

// The picture is checked where it shows: the pixels of a screenshot, at points of its drawing
// (web/index.html's 200 x 200 picture, 60 vmin wide in the middle of the screen), with its
// animation held at its start (the phone upright).
test("held upright, the game asks for the phone to be turned", async () => {
  const { context, page } = await h.openGame("");
  const turn = () => page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  assert.equal(await turn(), "none");
  const upright = { ...h.VIEWPORT, width: h.VIEWPORT.height, height: h.VIEWPORT.width };
  await page.setViewport(upright);
  await h.waitFor(page, () => innerWidth < innerHeight);
  await page.evaluate(() => document.getAnimations().forEach((a) => { a.pause(); a.currentTime = 0; }));
  const png = h.decodePng(fs.readFileSync(await h.shot(page, "web_turn_your_phone")));
  const d = h.VIEWPORT.deviceScaleFactor, side = 0.6 * Math.min(upright.width, upright.height);
  const at = (x, y) => png.rgb((upright.width / 2 + (x - 100) / 200 * side) * d,
                               (upright.height / 2 + (y - 100) / 200 * side) * d);
  const expected = [
    ["the engine on the phone's screen", 100, 96, [0xE8, 0x50, 0x3A]],
    ["the phone's green screen", 100, 66, [0x7C, 0xC9, 0x5A]],
    ["the phone's white body", 77, 100, [0xFF, 0xFF, 0xFF]],
    ["the phone's dark rim", 70, 120, [0x2B, 0x2D, 0x42]],
    ["the sky behind it", 30, 170, [0x9E, 0xD8, 0xF5]],
    ["the sky at the screen's top", 100, -60, [0x9E, 0xD8, 0xF5]],
  ];
  for (const [what, x, y, colour] of expected) {
    const seen = at(x, y);
    assert.ok(seen.every((c, i) => Math.abs(c - colour[i]) <= 16), `${what}: saw rgb(${seen}), not rgb(${colour})`);
  }
  await page.setViewport(h.VIEWPORT);
  assert.equal(await turn(), "none");
  await context.close();
});

// Touch as on a phone: a finger that leaves the screen or is taken away by the browser lets the
// part go back to its shelf; a second finger never drags a second part; the browser is never
// asked to cancel a touch it cannot (no console warning).
test("touch: a finger leaving the screen, a cancelled touch and a second finger", async () => {
  const { context, page, lines } = await h.openGame("?log&scene=EngineAssembling");
  await h.waitFor(page, () => Module._ll_web_frames() > 60);
  const kills = () => lines.filter((l) => l === "kill").length;
  const fingers = await h.Fingers.of(page);
  const chimney = await h.pointOf(page, "MotorHook/Motor/Chimney");
  const goal = await h.pointOf(page, "MotorHook/Motor/ChimneyGoal");
  const frame = await h.pointOf(page, "Frame");
  const backOnShelf = async (what) => {
    await new Promise((r) => setTimeout(r, 800));
    const p = await h.pointOf(page, "MotorHook/Motor/Chimney");
    assert.ok(Math.hypot(p.x - chimney.x, p.y - chimney.y) < 3, `${what}: the chimney is back on its shelf`);
    assert.equal(kills(), 0, `${what}: nothing snapped`);
  };

  // Held, carried off the right edge of the screen (away from its place) and let go out there.
  await h.dragFinger(page, fingers, 1, chimney, { x: h.VIEWPORT.width + 40, y: chimney.y + 60 }, 25);
  await backOnShelf("let go off the screen");
  // Held, and the browser takes the touch away half-way.
  await fingers.press(1, chimney);
  await h.frames(page, 2);
  for (let i = 1; i <= 10; ++i) {
    await fingers.move(1, { x: chimney.x + (goal.x - chimney.x) * i / 20, y: chimney.y + (goal.y - chimney.y) * i / 20 });
    await h.frames(page);
  }
  await fingers.cancel();
  await h.frames(page, 2);
  await backOnShelf("a cancelled touch");
  // A finger already down elsewhere: a second one on the chimney drags nothing.
  await fingers.press(1, frame);
  await h.frames(page, 2);
  await h.dragFinger(page, fingers, 2, chimney, goal, 25);
  await fingers.lift(1);
  await h.frames(page, 2);
  await backOnShelf("a second finger");
  // The first finger drags while a second one touches and moves elsewhere: one drag, which snaps.
  await fingers.press(1, chimney);
  await h.frames(page, 2);
  await fingers.press(2, frame);
  for (let i = 1; i <= 25; ++i) {
    await fingers.move(1, { x: chimney.x + (goal.x - chimney.x) * i / 25, y: chimney.y + (goal.y - chimney.y) * i / 25 });
    await fingers.move(2, { x: frame.x + i * 4, y: frame.y });
    await h.frames(page);
  }
  await fingers.lift(1);
  await fingers.lift(2);
  await h.until(() => kills() === 1, "the first finger's drag snapped the chimney");

  assert.deepEqual(lines.filter((l) => /Ignored attempt to cancel|pageerror/.test(l)), []);
  // The page itself never scrolled, zoomed or selected anything.
  const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale,
                                            selected: String(getSelection()) }));
  assert.deepEqual(view, { x: 0, y: 0, scale: 1, selected: "" });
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
  assert.equal(png.width, Math.round(915 * h.VIEWPORT.deviceScaleFactor));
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
  // The drawing buffer: the page's size at the device's density, capped at 2 and at the
  // pictures' own 100 px a unit for the 15 x 10 unit view (web_main.cpp).
  const buffer = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    return [canvas.width, canvas.height, innerWidth, innerHeight];
  });
  const density = Math.max(1, Math.min(h.VIEWPORT.deviceScaleFactor, 2,
                                       100 / Math.min(buffer[2] / 15, buffer[3] / 10)));
  assert.ok(Math.abs(buffer[0] - buffer[2] * density) <= 1 && Math.abs(buffer[1] - buffer[3] * density) <= 1,
            `drawing buffer ${buffer[0]} x ${buffer[1]} for ${buffer[2]} x ${buffer[3]} CSS px`);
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
              `one frame every ${f.interval.toFixed(2)} ms (${VIEW()}, drawing buffer ${buffer[0]} x ${buffer[1]})`);
  assert.ok(f.mean > 0);
  await context.close();
});

function VIEW() {
  return `${h.VIEWPORT.width} x ${h.VIEWPORT.height} CSS px at ${h.VIEWPORT.deviceScaleFactor}x`;
}
