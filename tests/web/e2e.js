// The browser build, played by touch in headless Chromium shaped like a phone held
// sideways (844 x 390 CSS pixels at 3 device pixels each): the data notice is closed (the
// first tap goes full screen), the rooftops are chosen by a swipe on the carousel, a new
// game starts at the phone's quality level, the camera is dragged, a frame of the interface
// alone still shows the kept 3D view, two fingers are two touches and zoom nothing, a long
// press opens no menu, the phone is turned upright and back, a putt goes through the shot
// button, the page is reloaded, and the menu offers to continue, which resumes the course
// where it was; the WebGL context is lost and given back, and the round is drawn again as
// it was; the page is hidden and shown (pause, sound held, saves flushed). Then, offline,
// it starts again from the service worker's cache.
//
//   node e2e.js SITE_DIR [PICTURE_DIR]
//
// Exit status 0: passed; 1: failed. Figures (load time, frame rate) go to standard output.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const site = path.resolve(process.argv[2] || "");
const pictures = process.argv[3] ? path.resolve(process.argv[3]) : null;
if (pictures) fs.mkdirSync(pictures, { recursive: true });
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
                ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml" };

// A remote configuration, as a studio's server would answer it; the requests are counted.
const REMOTE_CONFIG = "test-remote-config.json";
const REMOTE_LABEL = "Served to the browser test";
let remoteConfigRequests = 0;

// A static server on the loopback address, like any host the build is put on; it also
// answers the remote configuration.
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    if (name === REMOTE_CONFIG) {
      ++remoteConfigRequests;
      res.writeHead(200, { "Content-Type": "application/json" });
      res.end(JSON.stringify({ NewsLinkLabel: REMOTE_LABEL }));
      return;
    }
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const failures = [];
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The screenshots' pixels: an 8-bit, non-interlaced PNG (grey, RGB, grey+alpha or RGBA, as
// Chromium writes them) decoded with node's own zlib.
function decodePng(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8), body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error("PNG kind not handled: depth " + body[8] + ", colour type " + body[9] + ", interlace " + body[12]);
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[y * stride + i - channels] : 0, b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      let v = row[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + i] = v & 255;
    }
  }
  const rgb = (x, y) => { const o = y * stride + x * channels; return channels < 3 ? [out[o], out[o], out[o]] : [out[o], out[o + 1], out[o + 2]]; };
  return { width, height, rgb };
}

// The parts of the screen the course shows through: the middle (between the corner controls
// and above the hint card), or, with the pause menu open, the strips beside its panel.
const MIDDLE = { columns: [[0.2, 0.8]], rows: [0.2, 0.6] };
const BESIDE_PANEL = { columns: [[0.02, 0.12], [0.88, 0.98]], rows: [0.1, 0.9] };

// Whether a picture shows the course, not a black or blank 3D view under the interface:
// a grid over the given parts must be nearly free of black and show the several colours of
// sky, buildings and floor. Gives the figures it judged by.
function showsCourse(png, where = MIDDLE) {
  const { width, height, rgb } = decodePng(png);
  let samples = 0, black = 0;
  const colours = new Set();
  const [top, bottom] = where.rows;
  for (let j = 0; j < 20; ++j) {
    for (let i = 0; i < 40; ++i) {
      // The 40 columns are shared out between the bands, evenly spread over each.
      const bands = where.columns.length, [left, right] = where.columns[i % bands], k = Math.floor(i / bands);
      const x = left + (right - left) * k / (40 / bands - 1), y = top + (bottom - top) * j / 19;
      const [r, g, b] = rgb(Math.floor(width * x), Math.floor(height * y));
      ++samples;
      if (Math.max(r, g, b) < 24) ++black;
      colours.add((r >> 5) * 64 + (g >> 5) * 8 + (b >> 5));
    }
  }
  const blackShare = black / samples;
  return { ok: blackShare < 0.1 && colours.size >= 6, text: `${Math.round(blackShare * 100)} % black, ${colours.size} colours` };
}

async function main() {
  if (!fs.existsSync(path.join(site, "minigolf.wasm"))) throw new Error("no web build in " + site);
  if (!fs.existsSync(CHROMIUM)) throw new Error("chromium is missing at " + CHROMIUM + " (scripts/install-deps.sh installs it)");
  const server = await serve(site);
  const address = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "minigolf-chromium-"));
  const args = ["--headless=new", "--disable-gpu", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--mute-audio", "--autoplay-policy=no-user-gesture-required"];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, userDataDir: profile,
                                           ignoreDefaultArgs: ["--headless"] });
  try {
    await play(browser, address);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function play(browser, address) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  // (Offline, the browser reports the remote configuration it could not fetch: expected.)
  let offline = false;
  page.on("console", (m) => {
    if (m.type() === "error" && !(offline && (m.location().url || "").endsWith(REMOTE_CONFIG))) errors.push(m.text());
  });
  await page.emulate({ viewport: PHONE, userAgent: "Mozilla/5.0 (Linux; Android 14; Phone) Mobile Safari/537.36" });
  const cdp = await page.createCDPSession();

  const state = () => page.evaluate(() => JSON.parse(Module.ccall("minigolf_state", "string", [], [])));
  // An element's centre in CSS pixels (the game answers in canvas pixels).
  const locate = (name) => page.evaluate((n) => {
    const at = JSON.parse(Module.ccall("minigolf_locate", "string", ["string"], [n]));
    const c = Module.canvas, scale = c.width / c.clientWidth;
    return at && { x: at.x / scale, y: at.y / scale };
  }, name);
  // Waits are counted in the game's frames as well as in seconds: a software-rendered
  // browser on a busy machine may draw only a frame or two a second.
  const frames = async (n) => {
    const start = (await state()).frames;
    while ((await state()).frames < start + n) await sleep(50);
  };
  const waitFor = async (what, test, seconds = 120) => {
    const end = Date.now() + seconds * 1000;
    let s;
    while (Date.now() < end) {
      s = await state();
      if (test(s)) return s;
      await sleep(100);
    }
    check(false, what + " (last state: " + JSON.stringify({ scenes: s && s.scenes, uiState: s && s.uiState }) + ")");
    return null;
  };
  // Fingers through the DevTools protocol, as a phone's touch screen delivers them.
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });
  const drag = async (from, to, steps, stepMs) => {
    await touch("touchStart", [from]);
    for (let i = 1; i <= steps; ++i) {
      await sleep(stepMs);
      await touch("touchMove", [{ x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps }]);
    }
    await sleep(stepMs);
    await touch("touchEnd", []);
  };
  const tapAt = async (p, holdMs = 80) => {
    await touch("touchStart", [p]);
    await sleep(holdMs);
    await touch("touchEnd", []);
  };
  const tap = async (name, holdMs) => {
    const p = await locate(name);
    if (!check(p !== null, `${name} is on screen`)) return false;
    await tapAt(p, holdMs);
    return true;
  };
  // What the page itself shows: full screen or not, scrolled or zoomed, and the canvas's
  // drawing size against its size on the page.
  const pageState = () => page.evaluate(() => ({
    fullscreen: !!document.fullscreenElement, scrollX: window.scrollX, scrollY: window.scrollY,
    zoom: window.visualViewport ? window.visualViewport.scale : 1, innerWidth: window.innerWidth, innerHeight: window.innerHeight,
    canvas: [Module.canvas.width, Module.canvas.height], css: [Module.canvas.clientWidth, Module.canvas.clientHeight],
    ratio: window.devicePixelRatio }));
  const canvasFillsPage = (p) => p.css[0] === p.innerWidth && p.css[1] === p.innerHeight &&
    Math.abs(p.canvas[0] - p.css[0] * p.ratio) <= 1 && Math.abs(p.canvas[1] - p.css[1] * p.ratio) <= 1;
  // The page's visibility as the browser reports it when the player switches tab or app
  // (headless Chromium keeps every page visible, so the report is made here).
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  // Resolves when the page's next copy of the data folder into IndexedDB has finished.
  const nextFlush = () => page.evaluate(() => { window.minigolfFlushed = false; Module.onStorageFlushed = () => { window.minigolfFlushed = true; }; });

  // A screenshot, kept under the name when pictures are kept; it must show the course when
  // the course is asked for.
  const picture = async (name, course) => {
    const png = Buffer.from(await page.screenshot({ encoding: "base64" }), "base64");
    if (pictures) fs.writeFileSync(path.join(pictures, name), png);
    if (course) {
      const seen = showsCourse(png);
      check(seen.ok, `${name} shows the course in the 3D view (${seen.text})`);
    }
    return png;
  };

  // Waits until nothing has been drawn for a second: the course's movers rest and the view
  // on screen is the one kept from the last 3D-view frame.
  const still = async (seconds = 60) => {
    const end = Date.now() + seconds * 1000;
    let last = JSON.stringify((await state()).framesDrawn), since = Date.now();
    while (Date.now() < end) {
      await sleep(100);
      const now = JSON.stringify((await state()).framesDrawn);
      if (now !== last) { last = now; since = Date.now(); } else if (Date.now() - since >= 1000) return true;
    }
    return false;
  };
  // `act` changes only the interface, or stops the course (a pause: time stands still, so
  // the course's moving obstacles stop too). The frame in which it happens may still draw
  // the 3D view (an obstacle's last step); the frames that follow only lay the interface
  // (the pause menu popping in) over the kept view. The picture is taken between two looks
  // at the counters that saw only such frames and no 3D-view frame, and again none while it
  // was taken; the view must still show in `where`.
  const interfaceOnlyPicture = async (name, act, where, seconds = 60) => {
    const start = (await state()).framesDrawn;
    await act();
    let prev = (await state()).framesDrawn;
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      await sleep(50);
      const now = (await state()).framesDrawn;
      const onlyInterface = now.scene === prev.scene && now.overlayOnly > prev.overlayOnly;
      prev = now;
      if (!onlyInterface) continue;
      const png = Buffer.from(await page.screenshot({ encoding: "base64" }), "base64");
      const after = (await state()).framesDrawn;
      if (after.scene !== now.scene) continue;
      if (pictures) fs.writeFileSync(path.join(pictures, name), png);
      const seen = showsCourse(png, where);
      check(seen.ok, `${name}: frames of the interface alone over the kept 3D view show the course (${seen.text}; ` +
                     `${after.overlayOnly - start.overlayOnly} such frame(s) since the act)`);
      return;
    }
    check(false, `${name}: the interface alone was drawn over the kept view (3D-view frames ${start.scene} -> ${prev.scene}, ` +
                 `interface-only ${start.overlayOnly} -> ${prev.overlayOnly})`);
  };

  const started = Date.now();
  await page.goto(address);
  await page.waitForFunction("window.minigolfReady !== undefined", { timeout: 60000 });
  const ready = await page.evaluate(() => window.minigolfReady);
  console.log(`figure: runtime ready ${Math.round(ready)} ms after the page started (${Date.now() - started} ms with the test's overhead)`);
  await page.waitForFunction("window.minigolfFirstFrame !== undefined", { timeout: 60000 });
  const first = await page.evaluate(() => ({ at: window.minigolfFirstFrame, status: document.getElementById("status").textContent }));
  console.log(`figure: first frame drawn ${Math.round(first.at)} ms after the page started`);
  check(first.status === "", `the loading line goes with the first frame ("${first.status}")`);
  // What installing to the home screen needs: the manifest and its icon.
  const install = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = link && await (await fetch(link.href)).json();
    const icon = manifest && manifest.icons && manifest.icons[0] && await fetch(new URL(manifest.icons[0].src, link.href));
    return { display: manifest && manifest.display, icon: icon ? icon.ok && icon.headers.get("content-type") : null };
  });
  check(install.display === "fullscreen" && /^image\//.test(install.icon || ""),
        `the manifest and its icon are served (${JSON.stringify(install)})`);
  const gl = await page.evaluate(() => { const g = document.createElement("canvas").getContext("webgl2"); return g ? g.getParameter(g.VERSION) : null; });
  check(gl !== null, "WebGL 2 is there (" + gl + ")");

  let s = await waitFor("the main menu is up", (x) => x.scenes && x.scenes.includes("TicketMainMenu"));
  if (!s) return;
  await frames(30);  // the data notice slides in
  await picture("web-phone-notice.png");
  check(!(await pageState()).fullscreen, "the page is not full screen before a tap");
  await tap("OkButton");
  await frames(20);
  let shape = await pageState();
  check(shape.fullscreen, "the first tap takes the page full screen");
  check(canvasFillsPage(shape), `the canvas fills the page at the device's pixel ratio (${JSON.stringify(shape)})`);

  // A thumb's sweep to the left on the carousel turns to the next course. It crosses more
  // than half the page: the quick-flick rule (under 0.3 s between the frames that see the
  // drag start and end) cannot hold in a browser that draws a frame or two a second.
  const carousel = await locate("Carousel");
  const swipe = (c) => drag({ x: c.x + 300, y: c.y }, { x: c.x - 300, y: c.y }, 8, 16);
  if (check(carousel !== null, "the carousel is on screen")) await swipe(carousel);
  s = await waitFor("the swipe chose the rooftops", (x) => x.selectedLevel === 1);
  await frames(30);
  await picture("web-phone-menu.png");
  if (!s) return;
  shape = await pageState();
  check(shape.scrollX === 0 && shape.scrollY === 0 && shape.zoom === 1, `the swipe neither scrolled nor zoomed the page (${JSON.stringify(shape)})`);

  await tap("NewGameButton");
  s = await waitFor("the rooftops start and the ball settles for aiming", (x) => x.course === 1 && x.uiState === "AimView");
  if (!s) return;
  check(s.track === 0 && s.strokes === 0, "a new game starts on the first track with no stroke");
  check(s.quality === 1, `the course is drawn at the phone's quality level, Medium (level ${s.quality})`);
  await frames(10);

  // A drag over the scene turns the camera round the ball.
  const before = await page.screenshot({ encoding: "base64" });
  await drag({ x: 420, y: 200 }, { x: 620, y: 200 }, 10, 30);
  await frames(10);
  const after = await page.screenshot({ encoding: "base64" });
  check(before !== after, "the camera drag changed the view");
  await picture("web-phone-aim.png", true);

  // The game's frame rate while aiming, over three seconds.
  const f0 = await state(), t0 = Date.now();
  await sleep(3000);
  const f1 = await state();
  console.log(`figure: ${((f1.frames - f0.frames) * 1000 / (Date.now() - t0)).toFixed(1)} game frames per second while aiming ` +
              `(drawn: ${f1.framesDrawn.scene - f0.framesDrawn.scene} with the 3D view, ` +
              `${f1.framesDrawn.overlayOnly - f0.framesDrawn.overlayOnly} with the interface only)`);

  // Two fingers at once reach the game as two touches (not as one mouse), and spreading
  // them does not zoom the page.
  const pinch = [{ x: 380, y: 200, id: 1 }, { x: 460, y: 200, id: 2 }];
  await touch("touchStart", pinch);
  await frames(3);
  const fingers = (await state()).touchesDown;
  for (let i = 1; i <= 5; ++i) {
    await sleep(30);
    await touch("touchMove", [{ x: 380 - 20 * i, y: 200, id: 1 }, { x: 460 + 20 * i, y: 200, id: 2 }]);
  }
  await touch("touchEnd", []);
  await frames(5);
  shape = await pageState();
  check(fingers === 2, `two fingers down are two touches in the game (${fingers})`);
  check(shape.zoom === 1 && shape.scrollX === 0 && shape.scrollY === 0, `a two-finger spread does not zoom the page (${JSON.stringify(shape)})`);

  // A long press opens no menu: every context menu the page is asked for is refused.
  await page.evaluate(() => {
    window.minigolfMenus = [];
    window.addEventListener("contextmenu", (e) => window.minigolfMenus.push(e.defaultPrevented));
  });
  await tapAt({ x: 420, y: 200 }, 1200);
  const menus = await page.evaluate(() => {
    const refused = !Module.canvas.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
    return { refused, seen: window.minigolfMenus };
  });
  check(menus.refused && menus.seen.every((prevented) => prevented), `a long press opens no menu (${JSON.stringify(menus)})`);

  // Turned upright and back: the canvas follows the page at the device's pixel ratio and
  // the course is drawn in the new shape.
  await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false });
  await frames(20);
  shape = await pageState();
  check(canvasFillsPage(shape) && shape.css[0] < shape.css[1], `upright, the canvas fills the page (${JSON.stringify(shape)})`);
  await picture("web-phone-upright.png", true);
  await page.setViewport(PHONE);
  await frames(20);
  shape = await pageState();
  check(canvasFillsPage(shape) && shape.css[0] > shape.css[1], `sideways again, the canvas fills the page (${JSON.stringify(shape)})`);

  // A putt: hold the shot button while the meter rises, then let go.
  await tap("HitButton", 400);
  s = await waitFor("the putt counts one stroke", (x) => x.strokes === 1);
  if (!s) return;
  const r0 = s, rt0 = Date.now();
  s = await waitFor("the ball comes to rest", (x) => x.uiState === "AimView" || x.inGoal, 300);
  if (!s) return;
  console.log(`figure: ${((s.frames - r0.frames) * 1000 / (Date.now() - rt0)).toFixed(1)} game frames per second while the ball rolls ` +
              `(${s.frames - r0.frames} frames, ${s.framesDrawn.scene - r0.framesDrawn.scene} of them drawn with the 3D view)`);
  const rest = s.ball && s.ball.position;
  await picture("web-phone-putt.png", true);
  // A remote configuration source among the stored preferences, as a build for a studio's
  // server would have it: the next start fetches it through the browser.
  const remoteSource = new URL(REMOTE_CONFIG, address).href;
  await page.evaluate((url) => {
    const file = "/data/preferences.json";
    const prefs = JSON.parse(FS.readFile(file, { encoding: "utf8" }));
    prefs.string = Object.assign(prefs.string || {}, { remoteConfigSource: url });
    FS.writeFile(file, JSON.stringify(prefs));
  }, remoteSource);
  await page.evaluate(() => new Promise((done) => {  // the save and the source reach IndexedDB
    Module.onStorageFlushed = done;
    Module.flushDurableStorage();
  }));

  // Reload: the menu must offer to continue the rooftops, and Continue resumes the course.
  await page.reload();
  await page.waitForFunction("window.minigolfReady !== undefined", { timeout: 60000 });
  s = await waitFor("the main menu is back after the reload", (x) => x.scenes && x.scenes.includes("TicketMainMenu"));
  if (!s) return;
  await frames(30);
  const notice = await locate("OkButton");
  if (notice) await tap("OkButton");  // (shown again only when the first answer was lost)
  check(notice === null, "the data notice stays closed after the reload");
  // The menu fetched the remote configuration through the browser and kept a good copy.
  const cachedConfig = async () => page.evaluate(() => {
    try { return FS.readFile("/data/remote-config.json", { encoding: "utf8" }); } catch (e) { return ""; }
  });
  let cached = "";
  for (const end = Date.now() + 30000; Date.now() < end && !cached.includes(REMOTE_LABEL); await sleep(200)) cached = await cachedConfig();
  check(remoteConfigRequests >= 1 && cached.includes(REMOTE_LABEL),
        `the remote configuration is fetched by the browser and its answer kept (${remoteConfigRequests} request(s), cached: ${cached.length} bytes)`);
  if (s.selectedLevel !== 1) {
    const c = await locate("Carousel");
    if (c) await swipe(c);
  }
  s = await waitFor("Continue is offered for the saved rooftops game", (x) => x.selectedLevel === 1 && x.continueEnabled === true);
  if (!s) return;
  const loadsBefore = (await state()).sceneLoads.length;
  await tap("ContinueButton");
  s = await waitFor("the course resumes where it was", (x) => x.course === 1 && x.uiState === "AimView");
  if (!s) return;
  // The loading screen stays until the renderer has the course ready: the picture waits for
  // the load's record, written at the course's first shown frame.
  await waitFor("the resumed course is on screen", (x) => x.sceneLoads.length > loadsBefore);
  check(s.track === 0 && s.strokes === 1, `the first track with its one stroke (track ${s.track}, strokes ${s.strokes})`);
  const back = s.ball && s.ball.position;
  const moved = rest && back ? Math.hypot(rest[0] - back[0], rest[1] - back[1], rest[2] - back[2]) : Infinity;
  check(moved < 0.05, `the ball is where it stopped (${moved.toFixed(3)} m away)`);
  await frames(20);  // the loading screen stays a few frames while the renderer prepares the course
  await picture("web-phone-resumed.png", true);

  // The player switches to another tab or app: the round pauses, the sound stops and the
  // saves are copied to IndexedDB; back on the page the pause menu is open.
  // The pause menu that opens is drawn over the 3D view kept from before: it must show
  // beside the menu's panel.
  await interfaceOnlyPicture("web-phone-paused-kept-view.png", async () => { await nextFlush(); await setHidden(true); }, BESIDE_PANEL);
  await frames(3);
  s = await state();
  check(s.uiState === "PauseOverAimView" && s.soundSuspended === true,
        `a hidden page pauses the round and holds the sound (${s.uiState}, sound held: ${s.soundSuspended})`);
  const flushed = await page.waitForFunction("window.minigolfFlushed === true", { timeout: 30000 }).then(() => true, () => false);
  check(flushed, "a hidden page copies the saves to IndexedDB");
  await setHidden(false);
  await frames(20);
  s = await state();
  check(s.uiState === "PauseOverAimView" && s.soundSuspended === false,
        `shown again, the pause menu is open and the sound is back (${s.uiState}, sound held: ${s.soundSuspended})`);
  await picture("web-phone-paused.png");
  // The browser takes the WebGL context away (as a phone does under memory pressure) and
  // gives it back: the game goes on meanwhile and then shows the round as it was. Paused,
  // so nothing on the track moves between the pictures compared (its obstacles would).
  check(await still(), "the paused view comes to rest before the context is lost");
  const shown = await page.screenshot({ encoding: "base64" });
  const lost = await page.evaluate(() => {
    const ext = Module.canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
    if (ext) { window.minigolfContext = ext; ext.loseContext(); }
    return !!ext;
  });
  if (check(lost, "the page's WebGL context is lost on request")) {
    await frames(10);
    const blank = await page.screenshot({ encoding: "base64" });
    s = await state();
    check(s.uiState === "PauseOverAimView" && s.strokes === 1, "the round goes on without a context");
    await page.evaluate(() => window.minigolfContext.restoreContext());
    await frames(10);
    const redrawn = await page.screenshot({ encoding: "base64" });
    if (pictures) fs.writeFileSync(path.join(pictures, "web-phone-context-restored.png"), Buffer.from(redrawn, "base64"));
    check(blank !== shown, "the lost context leaves the page without the round's picture");
    check(redrawn === shown, "the restored context shows the round as it was");
    const seen = showsCourse(Buffer.from(redrawn, "base64"));
    check(seen.ok, `the restored context shows the course in the 3D view (${seen.text})`);
    s = await state();
    check(s.track === 0 && s.strokes === 1 && s.uiState === "PauseOverAimView", "the round is where it was after the context came back");
  }

  // The player's choice of quality wins over the phone's level, and is taken back.
  await tap("Increase");
  s = await waitFor("the pause menu's quality arrow raises the level", (x) => x.quality === 2, 30);
  await tap("Decrease");
  s = await waitFor("and the other arrow lowers it again", (x) => x.quality === 1, 30);
  await tap("Resume");
  s = await waitFor("Resume goes back to aiming", (x) => x.uiState === "AimView");
  if (!s) return;

  // The frame rate while the camera turns under a finger, every frame drawing the 3D view.
  const t0Turn = await state(), startTurn = Date.now();
  await drag({ x: 300, y: 200 }, { x: 600, y: 200 }, 40, 50);
  const t1Turn = await state(), secondsTurn = (Date.now() - startTurn) / 1000;
  console.log(`figure: ${((t1Turn.frames - t0Turn.frames) / secondsTurn).toFixed(1)} game frames per second while the camera turns ` +
              `(${((t1Turn.framesDrawn.scene - t0Turn.framesDrawn.scene) / secondsTurn).toFixed(1)} a second drawn with the 3D view)`);

  // Once loaded, the service worker starts the game without a network.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  offline = true;
  await page.reload();
  await page.waitForFunction("window.minigolfReady !== undefined", { timeout: 60000 }).catch(() => {});
  s = await waitFor("the game starts offline from the service worker's cache", (x) => x.scenes && x.scenes.includes("TicketMainMenu"), 60);
  await page.setOfflineMode(false);
  offline = false;
  check(errors.length === 0, "no errors on the page" + (errors.length ? ": " + errors.slice(0, 3).join(" | ") : ""));
}

main().then(() => {
  if (failures.length) {
    console.log(`web e2e: ${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log("web e2e: passed");
}, (e) => {
  console.log("web e2e: " + (e && e.stack || e));
  process.exit(1);
});
