// The browser build's figures, in Debian's Chromium (headless, WebGL through
// SwiftShader, the frame rate not held to the display's): frames per second
// and the program's own CPU time per frame at 1024 x 768, the flying rate
// beside a bare WebGL page's drawing as many vertices (web_bare.js), the
// time from loading the page to its first frame, and the size of the page's
// files, raw and gzipped. A benchmark, not a test: it prints figures beside
// their goals and judges nothing.
//
//   node bench/web.js [--rounds N] [PAGE_DIR]
//        (default 5 rounds, build-web/page; scripts/test --web or cmake
//        --preset web builds it)
//
// The program and the bare page take turns, N rounds of 5 s each, the one
// that starts changing every round, so that a burst of load elsewhere on the
// machine does not favour either; every round's figures are printed, and
// the medians beside the goals. The bare page's canvas is shown where and as
// large as the program's, whose page fits it to the window: the browser
// composites as many pixels for both.
//
// "CPU per frame" is what the program spends between two swaps (its frame:
// input, update, drawing, the GL subset's WebGL calls), measured by the
// layer's SwapBuffers; the browser's compositing and SwiftShader's
// rasterising on other threads are not in it.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {launch} = require('../tests/web/chromium');
const {ROOT, serve, sleep} = require('./web_page');
const {barePage, countVertices} = require('./web_bare');

// Uncapped: animation frames as fast as the page makes them.
const UNCAPPED = ['--disable-frame-rate-limit', '--disable-gpu-vsync'];

function sizes(dir) {
  let raw = 0;
  let gzipped = 0;
  const files = fs.readdirSync(dir).filter((f) => fs.statSync(path.join(dir, f)).isFile());
  const rows = files.map((file) => {
    const data = fs.readFileSync(path.join(dir, file));
    const packed = zlib.gzipSync(data, {level: 9}).length;
    raw += data.length;
    gzipped += packed;
    return `    ${file.padEnd(20)} ${String(data.length).padStart(9)} B  ${String(packed).padStart(8)} B gzipped`;
  });
  return {raw, gzipped, rows};
}

async function sample(page, ms) {
  const before = await page.evaluate(() => ({...Module.orvanthFrames, now: performance.now()}));
  await sleep(ms);
  const after = await page.evaluate(() => ({...Module.orvanthFrames, now: performance.now()}));
  const frames = after.count - before.count;
  return {fps: frames / (after.now - before.now) * 1000, cpu: (after.busyMs - before.busyMs) / frames};
}

// G held over a few frames (the program reads the keys once a frame).
async function startFlight(page) {
  await page.keyboard.down('g');
  await sleep(100);
  await page.keyboard.up('g');
  await sleep(500);
}

// The program's page with the start-up question answered, in its first
// frames; `before` prepares the page before it loads.
async function openProgram(browser, url, before = async () => {}) {
  const page = await browser.newPage();
  await before(page);
  await page.goto(url);
  await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
  await page.keyboard.press('n');
  await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 2,
                             {timeout: 30000});
  return page;
}

// The vertices of a flying frame by kind, the most of 10 frames, from a page
// of its own so that counting costs the measured page nothing.
async function flyingVertices(browser, url) {
  const page = await openProgram(browser, url, (p) => p.evaluateOnNewDocument(countVertices));
  await startFlight(page);
  const frames = (await page.evaluate(() => window.frameVertices)).slice(-10);
  await page.close();
  const most = (k) => Math.max(...frames.map((f) => f[k]));
  return {lines: most('lines'), triangles: most('triangles'), points: most('points')};
}

// Where the program's page shows its canvas, in CSS px.
function shownCanvas(page) {
  return page.evaluate(() => {
    const r = document.querySelector('canvas.orvanth-window').getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  });
}

// Paused, then flying: frames per second and our CPU per frame.
async function programRound(browser, url) {
  const page = await openProgram(browser, url);
  await sleep(1000);
  const paused = await sample(page, 5000);
  await startFlight(page);
  const flying = await sample(page, 5000);
  await page.close();
  return {paused, flying};
}

async function bareRate(browser, counts, shown) {
  const page = await browser.newPage();
  await page.setContent(barePage(counts, shown));
  await page.waitForFunction(() => window.bareFrames > 10, {timeout: 30000});
  await sleep(1000);
  const count = () => page.evaluate(() => ({n: window.bareFrames, now: performance.now()}));
  const before = await count();
  await sleep(5000);
  const after = await count();
  await page.close();
  return (after.n - before.n) / (after.now - before.now) * 1000;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function options(argv) {
  const o = {rounds: 5, dir: path.join(ROOT, 'build-web', 'page')};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--rounds') o.rounds = Number(argv[++i]);
    else o.dir = argv[i];
  }
  if (!(o.rounds >= 1)) throw new Error('--rounds takes a whole number of at least 1');
  o.dir = path.resolve(o.dir);
  return o;
}

async function main() {
  const o = options(process.argv.slice(2));
  const dir = o.dir;
  const {server, url} = await serve(dir);
  const browser = await launch({width: 1280, height: 1024, extraArgs: UNCAPPED});
  try {
    const page = (await browser.pages())[0];
    // When the start-up question is answered, in the page's own clock.
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('keydown', () => {
        if (window.answeredAt === undefined) window.answeredAt = performance.now();
      }, true);
    });
    await page.goto(url);
    await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
    const asked = await page.evaluate(() => performance.now());
    await page.keyboard.press('n');
    await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 0,
                               {timeout: 30000});
    const start = await page.evaluate(() => ({answered: window.answeredAt, first: Module.orvanthFrames.first}));
    await sleep(1000);
    const refresh = await page.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const t0 = performance.now();
      const tick = () => (++n < 60 ? requestAnimationFrame(tick) : resolve(60 / (performance.now() - t0) * 1000));
      requestAnimationFrame(tick);
    }));
    const shown = await shownCanvas(page);
    await page.close();
    const size = sizes(dir);
    const toFirst = asked + (start.first - start.answered);
    const counts = await flyingVertices(browser, url);

    const rounds = [];
    for (let i = 0; i < o.rounds; ++i) {
      const round = {};
      const order = i % 2 ? ['bare', 'program'] : ['program', 'bare'];
      for (const which of order) {
        if (which === 'bare') round.bare = await bareRate(browser, counts, shown);
        else Object.assign(round, await programRound(browser, url));
      }
      rounds.push(round);
    }
    // The bare page at its own size, for comparison: what fitting costs.
    const bareOwnSize = await bareRate(browser, counts, undefined);

    const line = (label, value, goal) => console.log(`${label.padEnd(44)} ${value.padStart(12)}   goal: ${goal}`);
    console.log(`Orvanth in ${await browser.version()}, ${url} (1024 x 768 canvas, shown at ` +
                `${shown.width.toFixed(0)} x ${shown.height.toFixed(0)} CSS px)`);
    console.log(`round  paused  flying    bare  flying/bare  CPU paused  CPU flying   (${o.rounds} rounds of 5 s, alternating)`);
    for (const [i, r] of rounds.entries()) {
      console.log(`${String(i + 1).padStart(5)} ${r.paused.fps.toFixed(1).padStart(7)} ${r.flying.fps.toFixed(1).padStart(7)} ` +
                  `${r.bare.toFixed(1).padStart(7)} ${(r.flying.fps / r.bare).toFixed(2).padStart(12)} ` +
                  `${r.paused.cpu.toFixed(2).padStart(8)} ms ${r.flying.cpu.toFixed(2).padStart(8)} ms`);
    }
    const m = (pick) => median(rounds.map(pick));
    line('animation frames (requestAnimationFrame)', `${refresh.toFixed(1)} Hz`, '');
    line('frames per second, paused (median)', `${m((r) => r.paused.fps).toFixed(1)}`, '');
    line('frames per second, ball flying (median)', `${m((r) => r.flying.fps).toFixed(1)}`, '');
    line('bare WebGL page, as many vertices (median)', `${m((r) => r.bare).toFixed(1)}`,
         `${counts.lines} line, ${counts.triangles} triangle, ${counts.points} point vertices`);
    line('bare WebGL page at its own size', `${bareOwnSize.toFixed(1)}`, '');
    line('flying against the bare page (median)', `${m((r) => r.flying.fps / r.bare).toFixed(2)}`, '>= 0.8');
    line('our CPU per frame, paused', `${m((r) => r.paused.cpu).toFixed(2)} ms`, '< 8 ms');
    line('our CPU per frame, ball flying', `${m((r) => r.flying.cpu).toFixed(2)} ms`, '< 8 ms');
    line('page load to the start-up question', `${asked.toFixed(0)} ms`, '');
    line('answer to first frame', `${(start.first - start.answered).toFixed(0)} ms`, '');
    line('page load to first frame (without the user)', `${toFirst.toFixed(0)} ms`, '< 1000 ms');
    line('page files, raw', `${(size.raw / 1024).toFixed(0)} KiB`, '<= 2048 KiB');
    line('page files, gzipped', `${(size.gzipped / 1024).toFixed(0)} KiB`, '');
    for (const row of size.rows) console.log(row);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error('bench/web.js:', error.message);
  process.exit(1);
});
