// Serves the browser build's site folder on 127.0.0.1 only, gzip-compressed where the browser
// accepts it (as a real host would), so what a first visit fetches can be measured as served.
//   node web/serve.js SITE_DIR [PORT]      (PORT 0 or none: 8080)
// Only files inside SITE_DIR are served; anything else is 404.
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

// Starts serving; resolves with the server once it listens. port 0 picks a free port.
function startServer(root, port = 0) {
  const base = fs.realpathSync(root);
  const gzipped = new Map();  // file -> its gzip bytes, made once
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
    let body = fs.readFileSync(real);
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && path.extname(real) !== ".png") {
      if (!gzipped.has(real)) gzipped.set(real, zlib.gzipSync(body, { level: 9 }));
      body = gzipped.get(real);
      headers["Content-Encoding"] = "gzip";
      headers["Vary"] = "Accept-Encoding";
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
