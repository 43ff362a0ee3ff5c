// The browser build's figures, in Debian's Chromium (headless, WebGL through
// SwiftShader, the frame rate not held to the display's): frames per second
// and the program's own CPU time per frame at 1024 x 768, the flying rate
// beside a bare WebGL page's drawing as many vertices (web_bare.js), the
// time from loading the page to its first frame, and the size of the page's
// files, raw and gzipped. A benchmark, not a test: it prints figures beside
// their goals and judges nothing.
//
//   node bench/web.js [PAGE_DIR]      (default build-web/page; scripts/test
//                                      --web or cmake --preset web builds it)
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

// The vertices of a flying frame by kind, the most of 10 frames, from a page
// of its own so that counting costs the measured page nothing.
async function flyingVertices(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countVertices);
  await page.goto(url);
  await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
  await page.keyboard.press('n');
  await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 2,
                             {timeout: 30000});
  await startFlight(page);
  const frames = (await page.evaluate(() => window.frameVertices)).slice(-10);
  await page.close();
  const most = (k) => Math.max(...frames.map((f) => f[k]));
  return {lines: most('lines'), triangles: most('triangles'), points: most('points')};
}

async function bareRate(browser, counts) {
  const page = await browser.newPage();
  await page.setContent(barePage(counts));
  await page.waitForFunction(() => window.bareFrames > 10, {timeout: 30000});
  await sleep(1000);
  const count = () => page.evaluate(() => ({n: window.bareFrames, now: performance.now()}));
  const before = await count();
  await sleep(5000);
  const after = await count();
  await page.close();
  return (after.n - before.n) / (after.now - before.now) * 1000;
}

async function main() {
  const dir = path.resolve(process.argv[2] || path.join(ROOT, 'build-web', 'page'));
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
    const paused = await sample(page, 5000);
    await startFlight(page);
    const flying = await sample(page, 5000);
    const size = sizes(dir);
    const toFirst = asked + (start.first - start.answered);
    const refresh = await page.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const t0 = performance.now();
      const tick = () => (++n < 60 ? requestAnimationFrame(tick) : resolve(60 / (performance.now() - t0) * 1000));
      requestAnimationFrame(tick);
    }));
    await page.close();
    const counts = await flyingVertices(browser, url);
    const bare = await bareRate(browser, counts);

    const line = (label, value, goal) => console.log(`${label.padEnd(44)} ${value.padStart(12)}   goal: ${goal}`);
    console.log(`Orvanth in ${await browser.version()}, ${url} (1024 x 768 canvas)`);
    line('animation frames (requestAnimationFrame)', `${refresh.toFixed(1)} Hz`, '');
    line('frames per second, paused', `${paused.fps.toFixed(1)}`, '');
    line('frames per second, ball flying', `${flying.fps.toFixed(1)}`, '');
    line('bare WebGL page, as many vertices', `${bare.toFixed(1)}`,
         `${counts.lines} line, ${counts.triangles} triangle, ${counts.points} point vertices`);
    line('flying against the bare page', `${(flying.fps / bare).toFixed(2)}`, '>= 0.8');
    line('our CPU per frame, paused', `${paused.cpu.toFixed(2)} ms`, '< 8 ms');
    line('our CPU per frame, ball flying', `${flying.cpu.toFixed(2)} ms`, '< 8 ms');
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
