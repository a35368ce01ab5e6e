// The local server behind the README's play command: files of the site folder only, compressed
// where the browser accepts it, the types a browser needs (wasm streams only as application/wasm).
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { test, before, after } = require("node:test");
const { startServer } = require("../../web/serve.js");

let server, port, root;

before(async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), "ll-serve-"));
  root = path.join(top, "site");
  fs.mkdirSync(path.join(root, "sub"), { recursive: true });
  fs.writeFileSync(path.join(root, "index.html"), "<!doctype html>page");
  fs.writeFileSync(path.join(root, "game.wasm"), Buffer.from([0, 97, 115, 109]));
  fs.writeFileSync(path.join(root, "sub", "a.json"), "{}");
  fs.writeFileSync(path.join(top, "secret.txt"), "outside");
  fs.symlinkSync(path.join(top, "secret.txt"), path.join(root, "link.txt"));
  server = await startServer(root, 0);
  port = server.address().port;
  assert.equal(server.address().address, "127.0.0.1");
});

after(() => server.close());

function get(rawPath, { method = "GET", gzip = false, headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, path: rawPath, method,
                               headers: { ...(gzip ? { "Accept-Encoding": "gzip" } : {}), ...headers } }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on("error", reject);
    req.end();
  });
}

test("serves the site's files with their types, the page at the folder's address", async () => {
  const cases = [
    ["/", 200, "text/html; charset=utf-8", "<!doctype html>page"],
    ["/?log", 200, "text/html; charset=utf-8", "<!doctype html>page"],
    ["/game.wasm", 200, "application/wasm", null],
    ["/sub/a.json", 200, "application/json", "{}"],
  ];
  for (const [p, status, type, body] of cases) {
    const r = await get(p);
    assert.equal(r.status, status, p);
    assert.equal(r.headers["content-type"], type, p);
    if (body !== null) assert.equal(r.body.toString(), body, p);
  }
});

test("nothing outside the site folder is served, however the path is written", async () => {
  for (const p of ["/../secret.txt", "/%2e%2e/secret.txt", "/sub/../../secret.txt", "/%2E%2E%2Fsecret.txt",
                   "/link.txt", "/missing.js", "/sub", "/%E0%A4%A"]) {
    const r = await get(p);
    assert.ok(r.status === 404 || r.status === 400, `${p}: ${r.status}`);
    assert.ok(!r.body.toString().includes("outside"), p);
  }
  assert.equal((await get("/", { method: "POST" })).status, 405);
});

test("compresses for a browser that accepts gzip, and says so", async () => {
  const r = await get("/index.html", { gzip: true });
  assert.equal(r.headers["content-encoding"], "gzip");
  assert.equal(zlib.gunzipSync(r.body).toString(), "<!doctype html>page");
  assert.equal((await get("/index.html")).headers["content-encoding"], undefined);
});

// A browser's second fetch of an unchanged file (the service worker's install after the page's
// own fetch, a reload) is answered without the body; a changed file is sent whole again.
test("answers a fetch of an unchanged file by its validators with a 304 and no body", async () => {
  const first = await get("/game.wasm", { gzip: true });
  const tag = first.headers.etag, modified = first.headers["last-modified"];
  assert.match(tag, /^"[A-Za-z0-9_-]+-gz"$/);
  assert.equal(first.headers["cache-control"], "no-cache");
  assert.ok(Date.parse(modified) > 0);
  assert.notEqual((await get("/game.wasm")).headers.etag, tag, "plain and compressed bytes differ, so do their tags");
  const cases = [
    [{ "If-None-Match": tag }, 304],
    [{ "If-None-Match": `"other", W/${tag}` }, 304],
    [{ "If-None-Match": "*" }, 304],
    [{ "If-None-Match": '"other"' }, 200],
    [{ "If-None-Match": '"other"', "If-Modified-Since": modified }, 200],  // the tag decides
    [{ "If-Modified-Since": modified }, 304],
    [{ "If-Modified-Since": new Date(Date.parse(modified) - 1000).toUTCString() }, 200],
    [{ "If-Modified-Since": "not a date" }, 200],
  ];
  for (const [headers, status] of cases) {
    const r = await get("/game.wasm", { gzip: true, headers });
    assert.equal(r.status, status, JSON.stringify(headers));
    if (status === 304) {
      assert.equal(r.body.length, 0);
      assert.equal(r.headers.etag, tag);
    } else {
      assert.deepEqual([...zlib.gunzipSync(r.body)], [0, 97, 115, 109]);
    }
  }
  // A new build of the file: the old tag no longer matches.
  const file = path.join(root, "game.wasm");
  fs.writeFileSync(file, Buffer.from([0, 97, 115, 109, 1]));
  fs.utimesSync(file, new Date(), new Date(Date.now() + 5000));
  const changed = await get("/game.wasm", { gzip: true, headers: { "If-None-Match": tag, "If-Modified-Since": modified } });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, tag);
  assert.deepEqual([...zlib.gunzipSync(changed.body)], [0, 97, 115, 109, 1]);
});
