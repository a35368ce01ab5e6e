// The local server behind the README's play command: files of the site folder only, compressed
// where the browser accepts it (from the copies made when the site is built), the types a browser
// needs (wasm streams only as application/wasm), and a fault in one request kept to that request.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { test, before, after } = require("node:test");
const { startServer, compressSite } = require("../../web/serve.js");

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
  fs.writeFileSync(path.join(root, "big.js"), "// a line of script\n".repeat(200000));
  fs.writeFileSync(path.join(root, "icon.png"), Buffer.from([137, 80, 78, 71]));
  compressSite(root);
  server = await startServer(root, 0);
  port = server.address().port;
  assert.equal(server.address().address, "127.0.0.1");
});

after(() => server.close());

function get(rawPath, { method = "GET", gzip = false, at = port, headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port: at, path: rawPath, method,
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
  // A larger file comes whole, in many pieces; pictures are sent as they are.
  const big = await get("/big.js", { gzip: true });
  assert.equal(zlib.gunzipSync(big.body).toString(), fs.readFileSync(path.join(root, "big.js"), "utf8"));
  assert.equal(Number(big.headers["content-length"]), big.body.length);
  assert.equal((await get("/icon.png", { gzip: true })).headers["content-encoding"], undefined);
});

test("the compressed copy is the one made when the site was built, and only while it is current", async () => {
  const gz = fs.statSync(path.join(root, "index.html.gz"));
  const head = await get("/index.html", { gzip: true, method: "HEAD" });
  assert.equal(head.status, 200);
  assert.equal(head.headers["content-encoding"], "gzip");
  assert.equal(Number(head.headers["content-length"]), gz.size, "HEAD says the size without sending it");
  assert.equal(head.body.length, 0);
  // A file changed after its copy was made is sent as it now is.
  const page = path.join(root, "sub", "a.json");
  fs.writeFileSync(page, '{"new": 1}');
  fs.utimesSync(page, new Date(), new Date(Date.now() + 5000));
  const r = await get("/sub/a.json", { gzip: true });
  assert.equal(r.headers["content-encoding"], undefined);
  assert.equal(r.body.toString(), '{"new": 1}');
});

test("a file that cannot be read is a failed request, not a stopped server", async () => {
  // /proc/PID/mem is a regular file to stat and open, and its first read fails, for root too.
  const proc = await startServer("/proc/self", 0);
  try {
    const r = await get("/mem", { at: proc.address().port });
    assert.ok(r.status === 500 || r.status === 404, `${r.status}`);
    if (process.geteuid() !== 0) {
      const locked = path.join(root, "locked.js");
      fs.writeFileSync(locked, "x");
      fs.chmodSync(locked, 0);
      const l = await get("/locked.js");
      assert.ok(l.status === 500 || l.status === 404, `${l.status}`);
      fs.rmSync(locked);
    }
    assert.equal((await get("/index.html")).status, 200, "and the next request is served");
  } finally {
    proc.close();
  }
});

test("a file removed while a request looks it up is a 404; one removed once opened is sent whole", async () => {
  // Each step of the lookup below removes the file right after it has done its work.
  const steps = [
    [fs, "realpathSync"], [fs, "statSync"], [fs.promises, "realpath"], [fs.promises, "stat"], [fs.promises, "open"],
  ];
  for (const [owner, name] of steps) {
    const file = path.join(root, "gone.js");
    fs.writeFileSync(file, "gone");
    const original = owner[name];
    owner[name] = function (p, ...rest) {
      const out = original.call(this, p, ...rest);
      const removeNow = () => { if (String(p).endsWith("gone.js")) fs.rmSync(file, { force: true }); };
      if (out && typeof out.then === "function") return out.then((v) => { removeNow(); return v; });
      removeNow();
      return out;
    };
    try {
      const r = await get("/gone.js");
      assert.ok(r.status === 404 || (r.status === 200 && r.body.toString() === "gone"), `${name}: ${r.status}`);
    } finally {
      owner[name] = original;
    }
    assert.equal((await get("/index.html")).status, 200, `${name}: the next request is served`);
    fs.rmSync(file, { force: true });
  }
});

// A browser's second fetch of an unchanged file (the service worker's install after the page's
// own fetch, a reload) is answered without the body; a changed file is sent whole again.
test("answers a fetch of an unchanged file by its validators with a 304 and no body", async () => {
  const file = path.join(root, "big.js");
  const first = await get("/big.js", { gzip: true });
  const tag = first.headers.etag, modified = first.headers["last-modified"];
  assert.equal(first.headers["content-encoding"], "gzip");
  assert.match(tag, /^"[0-9a-f]+-[0-9a-f]+-gz"$/);
  assert.equal(first.headers["cache-control"], "no-cache");
  assert.ok(Date.parse(modified) > 0);
  assert.notEqual((await get("/big.js")).headers.etag, tag, "plain and compressed bytes differ, so do their tags");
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
  const whole = fs.readFileSync(file, "utf8");
  for (const [headers, status] of cases) {
    const r = await get("/big.js", { gzip: true, headers });
    assert.equal(r.status, status, JSON.stringify(headers));
    if (status === 304) {
      assert.equal(r.body.length, 0);
      assert.equal(r.headers.etag, tag);
    } else {
      assert.equal(zlib.gunzipSync(r.body).toString(), whole);
    }
  }
  // A new build of the file: the old tag no longer matches, and the new bytes come whole.
  fs.writeFileSync(file, "// a new line of script\n".repeat(200000));
  fs.utimesSync(file, new Date(), new Date(Date.now() + 5000));
  const changed = await get("/big.js", { gzip: true, headers: { "If-None-Match": tag, "If-Modified-Since": modified } });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, tag);
  assert.equal(changed.body.toString(), fs.readFileSync(file, "utf8"));
});
