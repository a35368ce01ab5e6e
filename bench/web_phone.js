// The browser build on a phone: 915 x 412 CSS px at 2.6 device pixels, touch, in Debian's
// headless chromium (WebGL on SwiftShader). Prints figures and asserts nothing on speed.
//   frames  the main menu's and the ride's frame interval (requestAnimationFrame to
//           requestAnimationFrame, which is what a child sees), at full speed and with chromium's
//           CPU throttled 4x (a modest phone)
//   heap    the wasm heap through scenarios/playthrough_four_trains.scn played by touch
//           (about 8 minutes)
// Run through .ci/web.sh, which builds the site first:  bash .ci/web.sh bench [frames|heap]
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const h = require("../tests/web/harness.js");

const MB = 1024 * 1024;
const FRAMES = 300;  // frames measured per case, after the first 60
// A returning player (the privacy notice accepted), so the menu is the menu itself.
function returning() {
  if (!localStorage.getItem("little-loco-settings")) {
    localStorage.setItem("little-loco-settings", "little-loco-settings 1\nPRIVACY=1\n");
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];

async function frameFigures(scene, throttle) {
  const { context, page } = await h.openGame(`?scene=${scene}`, { init: returning });
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  await h.waitFor(page, () => Module._ll_web_frames() > 60, undefined, 120000);
  await page.evaluate(() => Module._ll_web_frame_ms(2));
  const intervals = await page.evaluate((n) => new Promise((resolve) => {
    const times = [];
    const step = (t) => {
      times.push(t);
      if (times.length > n) resolve(times.slice(1).map((x, i) => x - times[i]));
      else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), FRAMES);
  const work = await page.evaluate(() => [Module._ll_web_frame_ms(0), Module._ll_web_frame_ms(1)]);
  const buffer = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return `${c.width} x ${c.height}`;
  });
  const heap = await page.evaluate(() => Module._ll_web_heap_bytes(0));
  await context.close();
  const sorted = [...intervals].sort((a, b) => a - b);
  const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
  return {
    scene, throttle, buffer, mean, p95: percentile(sorted, 0.95), max: sorted[sorted.length - 1],
    late: intervals.filter((t) => t > 25).length, work: work[0], heap,
  };
}

async function frames() {
  console.log(`frame intervals at ${h.VIEWPORT.width} x ${h.VIEWPORT.height} CSS px, density ` +
              `${h.VIEWPORT.deviceScaleFactor}, ${FRAMES} frames each (a frame over 25 ms missed a 60 Hz vsync)`);
  console.log("scene            CPU        buffer       mean ms  p95 ms  max ms  over 25 ms  game work ms  heap MB");
  for (const scene of ["MainMenu", "MiniFinalScene"]) {
    for (const throttle of [1, 4]) {
      const f = await frameFigures(scene, throttle);
      console.log(`${scene.padEnd(16)} ${(throttle === 1 ? "full" : "4x slower").padEnd(10)} ${f.buffer.padEnd(12)} ` +
                  `${f.mean.toFixed(1).padStart(7)} ${f.p95.toFixed(1).padStart(7)} ${f.max.toFixed(1).padStart(7)} ` +
                  `${String(f.late).padStart(6)} of ${FRAMES} ${f.work.toFixed(2).padStart(9)} ` +
                  `${(f.heap / MB).toFixed(1).padStart(8)}`);
    }
  }
}

// Plays a scenario file's taps, drags, presses, moves, releases, back keys and waits by touch in
// the browser; "expect scene" and "expect active" wait for what they name (a browser frame is
// not the headless runner's fixed 1/60 s). An advert card that comes up is closed by its button,
// as a parent would. Other checks are the headless runner's business and are passed over.
async function playScenario(page, file, onStep) {
  const fingers = await h.Fingers.of(page);
  const lines = fs.readFileSync(file, "utf8").split("\n").map((l) => l.replace(/#.*$/, "").trim()).filter(Boolean);
  const point = (p) => h.pointOf(page, p);
  let held = null;
  const closeAdvert = async () => {
    for (let i = 0; i < 3 && (await page.evaluate(() => Number.isFinite(Module._ll_web_ad_close(0)))); ++i) {
      const c = await page.evaluate(() => ({ x: Module._ll_web_ad_close(0), y: Module._ll_web_ad_close(1) }));
      await page.touchscreen.tap(c.x, c.y);
      await sleep(500);
    }
  };
  const waitUntil = async (fn, arg, what) => {
    try {
      await h.waitFor(page, fn, arg, 30000);
    } catch (e) {
      throw new Error(`${what}: not within 30 s (scene ${await h.sceneName(page)})`);
    }
  };
  for (let i = 0; i < lines.length; ++i) {
    const [cmd, ...args] = lines[i].split(/\s+/);
    const steps = (n, d) => Number(n) || d;
    if (cmd === "frames") await h.frames(page, steps(args[0], 1));
    else if (cmd === "seconds") await sleep(Number(args[0]) * 1000);
    else if (cmd === "tap") {
      await closeAdvert();
      await waitUntil((p) => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"], [p, 0])),
                      args[0], `tap ${args[0]}`);
      const p = await point(args[0]);
      await fingers.press(1, p);
      await h.frames(page);
      await fingers.lift(1);
      await h.frames(page);
    } else if (cmd === "drag") {
      await closeAdvert();
      await h.dragFinger(page, fingers, 1, await point(args[0]), await point(args[1]), steps(args[2], 30));
    } else if (cmd === "press") {
      await closeAdvert();
      held = await point(args[0]);
      await fingers.press(1, held);
      await h.frames(page);
    } else if (cmd === "moveto") {
      const to = await point(args[0]), n = steps(args[1], 1), from = held;
      for (let k = 1; k <= n; ++k) {
        await fingers.move(1, { x: from.x + (to.x - from.x) * k / n, y: from.y + (to.y - from.y) * k / n });
        await h.frames(page);
      }
      held = to;
    } else if (cmd === "release") {
      await fingers.lift(1);
      await h.frames(page);
      held = null;
    } else if (cmd === "key" && args[0] === "back") {
      await page.keyboard.press("Escape");
      await h.frames(page, 2);
    } else if (cmd === "expect" && args[0] === "scene") {
      await waitUntil((n) => Module.ccall("ll_web_scene_name", "string", [], []) === n, args[1], lines[i]);
    } else if (cmd === "expect" && args[0] === "active") {
      await waitUntil((p) => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"], [p, 0])),
                      args[1], lines[i]);
    }
    await onStep(i, lines.length);
  }
}

async function heap() {
  const file = path.join(__dirname, "..", "scenarios", "playthrough_four_trains.scn");
  const { context, page } = await h.openGame("");
  await h.waitFor(page, () => Module._ll_web_frames() > 30);
  const read = () => page.evaluate(() => [Module._ll_web_heap_bytes(0), Module._ll_web_heap_bytes(1)]);
  const [startSize, startUsed] = await read();
  let maxSize = startSize, maxUsed = startUsed, done = 0, total = 0;
  const scenes = [];
  const started = Date.now();
  let failure = null;
  try {
    await playScenario(page, file, async (i, n) => {
      const [size, used] = await read();
      maxSize = Math.max(maxSize, size);
      maxUsed = Math.max(maxUsed, used);
      done = i + 1;
      total = n;
      const scene = await h.sceneName(page);
      if (scenes[scenes.length - 1] !== scene) scenes.push(scene);
    });
  } catch (e) {
    failure = e.message;
  }
  await context.close();
  console.log(`wasm heap through ${path.basename(file)} at ${h.VIEWPORT.width} x ${h.VIEWPORT.height} CSS px, ` +
              `density ${h.VIEWPORT.deviceScaleFactor}: ${done} of ${total} steps in ` +
              `${((Date.now() - started) / 60000).toFixed(1)} min, ${scenes.length} scenes opened` +
              (failure ? ` (stopped: ${failure})` : ""));
  console.log(`  heap size ${(startSize / MB).toFixed(1)} MB at the start, at most ${(maxSize / MB).toFixed(1)} MB; ` +
              `allocated ${(startUsed / MB).toFixed(1)} MB at the start, at most ${(maxUsed / MB).toFixed(1)} MB`);
  if (failure) process.exitCode = 1;
}

(async () => {
  const what = process.argv[2] || "frames";
  await h.setUp();
  try {
    if (what === "frames" || what === "all") await frames();
    if (what === "heap" || what === "all") await heap();
  } finally {
    await h.tearDown();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
