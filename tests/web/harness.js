// The browser tests' harness: the site served on 127.0.0.1, Debian's chromium driven by
// puppeteer-core (which downloads no browser), and helpers that find, tap and photograph the
// game's objects.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const puppeteer = require("puppeteer-core");
const { startServer } = require("../../web/serve.js");

const SITE = process.env.SITE;
const SHOTS = process.env.SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), "ll-shots-"));
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
// A phone held in landscape: 915 x 412 CSS pixels at 2.6 device pixels each, as the phones
// children are handed. LL_WEB_VIEWPORT=WxH and LL_WEB_DPR play it on another screen (a tablet:
// 1180x820 at 2).
const [VIEW_W, VIEW_H] = (/^(\d+)x(\d+)$/.exec(process.env.LL_WEB_VIEWPORT || "") || [0, 915, 412]).slice(1).map(Number);
const VIEWPORT = { width: VIEW_W, height: VIEW_H, deviceScaleFactor: Number(process.env.LL_WEB_DPR) || 2.6,
                   hasTouch: true, isMobile: true };

let server, browser, origin;

// Everything the server sends, counted where it leaves: the bytes written to every connection
// (headers and bodies, the page's and the service worker's alike) and each answer's path,
// status and body length.
const traffic = { closedBytes: 0, sockets: new Set(), answers: [] };
function watchTraffic(srv) {
  srv.on("connection", (socket) => {
    traffic.sockets.add(socket);
    socket.on("close", () => {
      traffic.closedBytes += socket.bytesWritten;
      traffic.sockets.delete(socket);
    });
  });
  // Answers on one connection follow each other, so what the connection carried since the last
  // answer ended is this answer.
  srv.on("request", (req, res) => {
    res.on("finish", () => {
      const socket = req.socket, before = socket.llCounted || 0;
      socket.llCounted = socket.bytesWritten;
      traffic.answers.push({ path: new URL(req.url, "http://127.0.0.1").pathname, status: res.statusCode,
                             bytes: socket.bytesWritten - before });
    });
  });
}
const sentBytes = () => [...traffic.sockets].reduce((sum, s) => sum + s.bytesWritten, traffic.closedBytes);
// A mark to count from, and what was sent since it.
const trafficMark = () => ({ bytes: sentBytes(), answers: traffic.answers.length });
const trafficSince = (mark) => ({ bytes: sentBytes() - mark.bytes, answers: traffic.answers.slice(mark.answers) });

async function setUp() {
  assert.ok(SITE && fs.existsSync(path.join(SITE, "index.html")), "SITE must name the built site folder");
  fs.mkdirSync(SHOTS, { recursive: true });
  server = await startServer(SITE, 0);
  watchTraffic(server);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=user-gesture-required", "--disable-gpu-sandbox"],
  });
}

async function tearDown() {
  if (browser) await browser.close();
  if (server) server.close();
}

// A fresh profile (empty storage, no service worker) with the console collected.
async function openGame(query = "?log", { init } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push(`pageerror: ${e.message}`));
  if (init) await page.evaluateOnNewDocument(init);
  try {
    await page.goto(origin + "/" + query, { waitUntil: "load" });
    await waitForStart(page);
  } catch (e) {
    await context.close();
    throw new Error(`the game did not start (${e.message}); the console said:\n${lines.join("\n")}`);
  }
  return { context, page, lines };
}

async function waitForStart(page) {
  // The page notes the time of the game's first drawn frame; until then the game's functions
  // may not be there yet.
  await page.waitForFunction(() => window.llFirstFrameMs !== undefined, { timeout: 60000, polling: 100 });
}

const sceneName = (page) => page.evaluate(() => Module.ccall("ll_web_scene_name", "string", [], []));

async function pointOf(page, objectPath) {
  const p = await page.evaluate((q) => [0, 1].map((axis) =>
    Module.ccall("ll_web_point", "number", ["string", "number"], [q, axis])), objectPath);
  assert.ok(Number.isFinite(p[0]) && Number.isFinite(p[1]), `no single object at ${objectPath}`);
  return { x: p[0], y: p[1] };
}

async function tap(page, objectPath) {
  const p = await pointOf(page, objectPath);
  await page.touchscreen.tap(p.x, p.y);
}

// Game seconds pass in real time here: wait for frames rather than for the clock.
async function waitFor(page, fn, arg, timeout = 30000) {
  await page.waitForFunction(fn, { timeout, polling: 100 }, arg);
}

// Waits for a condition on the test's own side (the console lines collected so far).
async function until(fn, what, timeout = 10000) {
  const start = Date.now();
  while (!fn()) {
    if (Date.now() - start > timeout) assert.fail(`${what}: not within ${timeout} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function waitForLine(lines, text, timeout = 30000) {
  const start = Date.now();
  while (!lines.includes(text)) {
    if (Date.now() - start > timeout) assert.fail(`no console line "${text}"; saw:\n${lines.join("\n")}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A screenshot that is a picture, not one flat colour: it has many distinct colours.
async function shot(page, name) {
  const file = path.join(SHOTS, `${name}.png`);
  await page.screenshot({ path: file });
  const colours = distinctColours(fs.readFileSync(file));
  assert.ok(colours > 50, `${name}.png looks flat (${colours} colours)`);
  return file;
}

// Decodes a PNG (8-bit RGB or RGBA, not interlaced, as chromium and rsvg-convert write them):
// { width, height, channels, at(x, y) -> [r, g, b] } (rgb is the same, rounding x and y down).
function decodePng(png) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos);
    const type = png.toString("ascii", pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 2 ? 3 : 4;
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const base = y * (stride + 1), filter = raw[base], at = y * stride;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[at + x - channels] : 0, b = y > 0 ? pixels[at - stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[at - stride + x - channels] : 0;
      const v = raw[base + 1 + x];
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      pixels[at + x] = (filter === 0 ? v : filter === 1 ? v + a : filter === 2 ? v + b : filter === 3 ? v + ((a + b) >> 1)
                        : v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)) & 255;
    }
  }
  const rgb = (x, y) => {
    const i = Math.floor(y) * stride + Math.floor(x) * channels;
    return [pixels[i], pixels[i + 1], pixels[i + 2]];
  };
  return { width, height, channels, rgb, at: rgb };
}

// Counts the distinct colours of a PNG (a sample of every 7th pixel of each row).
function distinctColours(png) {
  const { width, height, rgb } = decodePng(png);
  const seen = new Set();
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; x += 7) {
      const [r, g, b] = rgb(x, y);
      seen.add((r << 16) | (g << 8) | b);
    }
  }
  return seen.size;
}

// The share of pixels (0 ... 1) that differ by more than a little between two screenshots of
// the same size, within a box of CSS pixels.
function changedShare(pngA, pngB, box, density) {
  const a = decodePng(pngA), b = decodePng(pngB);
  let changed = 0, all = 0;
  for (let y = Math.max(0, box.y * density); y < Math.min(a.height, (box.y + box.h) * density); y += 2) {
    for (let x = Math.max(0, box.x * density); x < Math.min(a.width, (box.x + box.w) * density); x += 2) {
      const p = a.rgb(x, y), q = b.rgb(x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 48) ++changed;
      ++all;
    }
  }
  return all ? changed / all : 0;
}

// Fingers on the touch screen, driven through chromium's own touch input: several at once,
// each by its id; positions in CSS pixels (they may lie outside the page).
class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  static async of(page) { return new Fingers(await page.createCDPSession()); }
  points() { return [...this.down].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 8, radiusY: 8, force: 1 })); }
  async press(id, p) {
    this.down.set(id, { x: p.x, y: p.y });
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: this.points() });
  }
  async move(id, p) {
    this.down.set(id, { x: p.x, y: p.y });
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: this.points() });
  }
  async lift(id) {
    this.down.delete(id);
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: this.points() });
  }
  // The browser takes every touch away (a system gesture, a call coming in).
  async cancel() {
    this.down.clear();
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
  }
}

// Waits until the game has drawn n more frames.
async function frames(page, n = 1) {
  const start = await page.evaluate(() => Module._ll_web_frames());
  await waitFor(page, (k) => Module._ll_web_frames() >= k, start + n);
}

// A finger's drag from one point to another in steps, one frame each, as a child's is.
async function dragFinger(page, fingers, id, from, to, steps = 20) {
  await fingers.press(id, from);
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    await fingers.move(id, { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps });
    await frames(page);
  }
  await fingers.lift(id);
  await frames(page, 2);
}

// Whether an active object is at the path.
async function isShown(page, objectPath) {
  return page.evaluate((q) => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"], [q, 0])),
                       objectPath);
}

module.exports = {
  setUp, tearDown, openGame, waitForStart, sceneName, pointOf, isShown, tap, waitFor, until, waitForLine, shot,
  distinctColours, decodePng, changedShare, Fingers, frames, dragFinger, trafficMark, trafficSince,
  VIEWPORT, origin: () => origin, site: () => SITE, shotsDir: () => SHOTS, browser: () => browser,
};
