// Serves the browser build's site folder on 127.0.0.1 only, gzip-compressed where the browser
// accepts it (as a real host would), so what a first visit fetches can be measured as served.
//   node web/serve.js SITE_DIR [PORT]      (PORT 0 or none: 8080)
//   node web/serve.js --compress SITE_DIR  (writes FILE.gz beside each file that gains from it)
// Only files inside SITE_DIR are served; anything else is 404. Files are streamed from disk,
// never read whole; the compressed copies are made once, when the site is built (the build
// runs --compress), and a request finds FILE.gz beside FILE or gets FILE as it is.
// A request that meets a fault (a file that cannot be read, or that vanishes) gets a 404 or a
// 500 of its own; the server goes on serving the others.
// Every answer carries validators (an ETag from the size and time of the bytes sent, and
// Last-Modified) and asks to be checked again before reuse ("no-cache"): a later fetch of an
// unchanged file (the service worker's install, a reload) costs a 304 with no body, and a new
// build is seen at once.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".json": "application/json",
};
// Pictures are compressed already; their .gz would only cost time.
const COMPRESSIBLE = new Set([".html", ".js", ".wasm", ".data", ".webmanifest", ".json"]);
// What a file cannot be opened for that means it is not there.
const NOT_FOUND = new Set(["ENOENT", "ENOTDIR", "ELOOP", "EISDIR", "ENAMETOOLONG"]);

// Opens a regular file inside base for reading; null when it is not one (or not inside).
// Opened without blocking (a pipe put in a file's place) and without following a link swapped
// in since the path was resolved; the checks run on the open file, so a file removed or
// replaced after the lookup cannot change what is sent.
async function openInside(base, file) {
  let real;
  try {
    real = await fs.promises.realpath(file);
  } catch (e) {
    if (NOT_FOUND.has(e.code)) return null;
    throw e;
  }
  if (!real.startsWith(base + path.sep)) return null;
  let handle;
  try {
    handle = await fs.promises.open(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK | fs.constants.O_NOFOLLOW);
  } catch (e) {
    if (NOT_FOUND.has(e.code)) return null;
    throw e;
  }
  try {
    const stat = await handle.stat();
    if (stat.isFile()) return { real, handle, stat };
  } catch (e) {
    await handle.close().catch(() => {});
    throw e;
  }
  await handle.close().catch(() => {});
  return null;
}

// Sends the open file's first stat.size bytes as the body; a read that fails before anything
// was sent is a 500, one that fails later (or a file cut short) ends the connection, so the
// browser sees a broken download rather than a short file.
function streamBody(res, opened, headers) {
  let left = opened.stat.size;
  let started = false;
  const begin = () => {
    if (!started) res.writeHead(200, headers);
    started = true;
  };
  const stream = opened.handle.createReadStream({ autoClose: true, highWaterMark: 64 * 1024 });
  const finish = () => {
    stream.destroy();
    begin();
    res.end();
  };
  stream.on("data", (chunk) => {
    begin();
    if (chunk.length > left) chunk = chunk.subarray(0, left);  // grown since it was opened
    left -= chunk.length;
    const more = res.write(chunk);
    if (left === 0) finish();
    else if (!more) stream.pause();
  });
  res.on("drain", () => stream.resume());
  res.on("close", () => stream.destroy());
  stream.on("end", () => {
    if (left === 0) finish();
    else if (!started) fail(res, 500);  // emptied since it was opened
    else res.destroy();  // cut short since it was opened
  });
  stream.on("error", () => {
    if (started) res.destroy();
    else fail(res, 500);
  });
}

function fail(res, status) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  const text = status === 404 ? "not found\n" : "cannot read the file\n";
  res.writeHead(status, { "Content-Type": "text/plain", "Content-Length": Buffer.byteLength(text) }).end(text);
}

async function respond(base, req, res) {
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
  } catch (e) {
    res.writeHead(400).end();
    return;
  }
  if (rel.endsWith("/")) rel += "index.html";
  if (rel.includes("\0")) {
    fail(res, 404);
    return;
  }
  const file = path.resolve(base, "." + path.posix.normalize(rel));
  const plain = await openInside(base, file);
  if (!plain) {
    fail(res, 404);
    return;
  }
  const ext = path.extname(plain.real);
  const headers = {
    "Content-Type": TYPES[ext] || "application/octet-stream",
    "Cache-Control": "no-cache",
    "X-Content-Type-Options": "nosniff",
  };
  let chosen = plain;
  if (COMPRESSIBLE.has(ext)) {
    headers["Vary"] = "Accept-Encoding";
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      // The copy made when the site was built, if it is still as new as the file.
      const packed = await openInside(base, plain.real + ".gz").catch(() => null);
      if (packed && packed.stat.mtimeMs >= plain.stat.mtimeMs) {
        chosen = packed;
        headers["Content-Encoding"] = "gzip";
        await plain.handle.close().catch(() => {});
      } else if (packed) {
        await packed.handle.close().catch(() => {});
      }
    }
  }
  // The compressed copy and the plain file are different bytes, so they carry different tags.
  const tag = `"${chosen.stat.size.toString(16)}-${Math.floor(chosen.stat.mtimeMs).toString(16)}` +
              `${chosen === plain ? "" : "-gz"}"`;
  headers["ETag"] = tag;
  headers["Last-Modified"] = new Date(Math.floor(chosen.stat.mtimeMs / 1000) * 1000).toUTCString();
  if (notModified(req.headers, tag, chosen.stat.mtimeMs)) {
    await chosen.handle.close().catch(() => {});
    res.writeHead(304, headers).end();
    return;
  }
  headers["Content-Length"] = chosen.stat.size;
  if (req.method === "HEAD") {
    await chosen.handle.close().catch(() => {});
    res.writeHead(200, headers).end();
    return;
  }
  streamBody(res, chosen, headers);
}

// Whether the browser's copy is still the file: If-None-Match names its tag (or "*"), or, without
// If-None-Match, If-Modified-Since is no earlier than the file's time (to the second, as sent).
function notModified(request, tag, mtimeMs) {
  const match = request["if-none-match"];
  if (match !== undefined) {
    return match.split(",").some((t) => {
      t = t.trim();
      return t === "*" || t.replace(/^W\//, "") === tag;
    });
  }
  const since = Date.parse(request["if-modified-since"] || "");
  return Number.isFinite(since) && Math.floor(mtimeMs / 1000) * 1000 <= since;
}

// Starts serving; resolves with the server once it listens. port 0 picks a free port.
function startServer(root, port = 0) {
  const base = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    respond(base, req, res).catch(() => fail(res, 500));
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

// Writes FILE.gz beside every file of the folder (and its subfolders) that gains from
// compression; returns the files written. A .gz is written whole under a temporary name and
// renamed into place, so a server never finds half of one.
function compressSite(root) {
  const written = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(p);
      else if (entry.isFile() && COMPRESSIBLE.has(path.extname(entry.name))) {
        const tmp = `${p}.gz.tmp-${process.pid}`;
        fs.writeFileSync(tmp, zlib.gzipSync(fs.readFileSync(p), { level: 9 }));
        fs.renameSync(tmp, `${p}.gz`);
        written.push(`${p}.gz`);
      }
    }
  };
  walk(root);
  return written;
}

module.exports = { startServer, compressSite };

if (require.main === module) {
  const args = process.argv.slice(2);
  if (args[0] === "--compress") {
    if (!args[1] || !fs.statSync(args[1], { throwIfNoEntry: false })?.isDirectory()) {
      console.error("usage: node web/serve.js --compress SITE_DIR");
      process.exit(2);
    }
    compressSite(args[1]);
  } else {
    const [root, portText] = args;
    if (!root || !fs.existsSync(path.join(root, "index.html"))) {
      console.error("usage: node web/serve.js SITE_DIR [PORT]   (SITE_DIR holds index.html)");
      process.exit(2);
    }
    startServer(root, Number(portText) || 8080).then((server) => {
      console.log(`Little Loco: open http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
    }, (e) => {
      console.error(`cannot serve: ${e.message}`);
      process.exit(1);
    });
  }
}
