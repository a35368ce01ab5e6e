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
// A phone held in landscape.
// LL_WEB_DPR plays it on a high-density screen (2 or 3 device pixels to a CSS pixel).
const VIEWPORT = { width: 960, height: 540, deviceScaleFactor: Number(process.env.LL_WEB_DPR) || 1, hasTouch: true,
                   isMobile: true };

let server, browser, origin;

async function setUp() {
  assert.ok(SITE && fs.existsSync(path.join(SITE, "index.html")), "SITE must name the built site folder");
  fs.mkdirSync(SHOTS, { recursive: true });
  server = await startServer(SITE, 0);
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

// The pixels of a PNG (8-bit RGB or RGBA, as chromium writes them): { width, height, at(x, y) }
// with at giving [r, g, b].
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
  const stride = width * channels, rows = Buffer.alloc(stride * height);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const base = y * (stride + 1), filter = raw[base], row = rows.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      const v = raw[base + 1 + x];
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      row[x] = (filter === 0 ? v : filter === 1 ? v + a : filter === 2 ? v + b : filter === 3 ? v + ((a + b) >> 1)
                : v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)) & 255;
    }
    prev = row;
  }
  const at = (x, y) => { const i = y * stride + x * channels; return [rows[i], rows[i + 1], rows[i + 2]]; };
  return { width, height, at };
}

// Counts the distinct colours of a PNG (every 7th pixel of every row).
function distinctColours(png) {
  const img = decodePng(png), seen = new Set();
  for (let y = 0; y < img.height; ++y)
    for (let x = 0; x < img.width; x += 7) {
      const [r, g, b] = img.at(x, y);
      seen.add((r << 16) | (g << 8) | b);
    }
  return seen.size;
}

// Whether an active object is at the path.
async function isShown(page, objectPath) {
  return page.evaluate((q) => Number.isFinite(Module.ccall("ll_web_point", "number", ["string", "number"], [q, 0])),
                       objectPath);
}

module.exports = {
  setUp, tearDown, openGame, waitForStart, sceneName, pointOf, isShown, tap, waitFor, waitForLine, shot,
  distinctColours, decodePng, VIEWPORT, origin: () => origin, site: () => SITE, shotsDir: () => SHOTS,
  browser: () => browser,
};
