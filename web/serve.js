// Serves the browser build's site folder on 127.0.0.1 only, gzip-compressed where the browser
// accepts it (as a real host would), so what a first visit fetches can be measured as served.
// Every answer carries validators (ETag from the contents, Last-Modified) and asks to be checked
// again before reuse ("no-cache"): a later fetch of an unchanged file (the service worker's
// install, a reload) costs a 304 with no body, and a new build is seen at once.
//   node web/serve.js SITE_DIR [PORT]      (PORT 0 or none: 8080)
// Only files inside SITE_DIR are served; anything else is 404.
"use strict";
const crypto = require("crypto");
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
  const gzipped = new Map();  // file -> its gzip bytes, made once
  const tags = new Map();     // file -> { mtimeMs, size, tag }: the contents' hash, made once per version
  const server = http.createServer((req, res) => {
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
    const file = path.resolve(base, "." + path.posix.normalize(rel));
    let real;
    try {
      real = fs.realpathSync(file);
    } catch (e) {
      real = null;
    }
    if (!real || !real.startsWith(base + path.sep) || !fs.statSync(real).isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const headers = {
      "Content-Type": TYPES[path.extname(real)] || "application/octet-stream",
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    };
    const stat = fs.statSync(real);
    let body = fs.readFileSync(real);
    let known = tags.get(real);
    if (!known || known.mtimeMs !== stat.mtimeMs || known.size !== stat.size) {
      known = { mtimeMs: stat.mtimeMs, size: stat.size,
                tag: crypto.createHash("sha256").update(body).digest("base64url").slice(0, 27) };
      tags.set(real, known);
      gzipped.delete(real);
    }
    const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "") && path.extname(real) !== ".png";
    // The compressed and the plain answer are different bytes, so they carry different tags.
    headers["ETag"] = `"${known.tag}${gzip ? "-gz" : ""}"`;
    headers["Last-Modified"] = new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString();
    if (gzip) headers["Vary"] = "Accept-Encoding";
    if (notModified(req.headers, headers["ETag"], stat.mtimeMs)) {
      delete headers["Content-Type"];
      res.writeHead(304, headers).end();
      return;
    }
    if (gzip) {
      if (!gzipped.has(real)) gzipped.set(real, zlib.gzipSync(body, { level: 9 }));
      body = gzipped.get(real);
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { startServer };

if (require.main === module) {
  const [root, portText] = process.argv.slice(2);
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
