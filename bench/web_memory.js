// The browser build's memory over a long flight, in Debian's Chromium
// (headless): the wasm memory (what the program's heap has reached; it only
// grows) and the JS heap, after the first minute and at the end, with a line
// every minute between. A benchmark, not a test: it prints figures and
// judges nothing.
//
//   node bench/web_memory.js [--minutes N] [--every SECONDS] [PAGE_DIR]
//        (default 30 minutes, a line every 60 s, build-web/page)
//
// G sets the scene running as a user does, and it runs to the end: the clock
// and the ball's numbers on the text display change every frame (the ball
// bounces, and lies on the floor once friction has taken its speed).
'use strict';
const path = require('path');
const {launch} = require('../tests/web/chromium');
const {serve, sleep} = require('./web_page');

function options(argv) {
  const o = {minutes: 30, every: 60, dir: path.resolve(__dirname, '..', 'build-web', 'page')};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--minutes') o.minutes = Number(argv[++i]);
    else if (argv[i] === '--every') o.every = Number(argv[++i]);
    else o.dir = path.resolve(argv[i]);
  }
  if (!(o.minutes > 0) || !(o.every > 0)) throw new Error('--minutes and --every take a positive number');
  return o;
}

async function measure(page, session) {
  const {metrics} = await session.send('Performance.getMetrics');
  const metric = (name) => (metrics.find((m) => m.name === name) || {}).value || 0;
  const inPage = await page.evaluate(() => ({
    wasm: (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer : Module.HEAP8.buffer).byteLength,
    frames: Module.orvanthFrames.count,
  }));
  return {...inPage, jsHeap: metric('JSHeapUsedSize'), jsTotal: metric('JSHeapTotalSize')};
}

const MiB = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

async function main() {
  const o = options(process.argv.slice(2));
  const {server, url} = await serve(o.dir);
  const browser = await launch({width: 1280, height: 1024});
  try {
    const page = (await browser.pages())[0];
    const session = await page.target().createCDPSession();
    await session.send('Performance.enable');
    await page.goto(url);
    await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
    await page.keyboard.press('n');
    await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 2,
                               {timeout: 30000});
    await page.keyboard.press('g');
    console.log(`Orvanth in ${await browser.version()}, ${url}: ${o.minutes} min of flight`);
    console.log('  time     wasm memory   JS heap used / total      frames');
    const start = Date.now();
    const rows = [];
    for (let next = o.every; next <= o.minutes * 60; next += o.every) {
      await sleep(start + next * 1000 - Date.now());
      // A garbage collection first, so that the JS heap says what is kept.
      await session.send('HeapProfiler.collectGarbage');
      const m = await measure(page, session);
      rows.push({t: next, ...m});
      console.log(`  ${String(next).padStart(5)} s ${MiB(m.wasm).padStart(12)}   ` +
                  `${MiB(m.jsHeap).padStart(9)} / ${MiB(m.jsTotal).padEnd(10)} ${String(m.frames).padStart(9)}`);
    }
    const first = rows.find((r) => r.t >= 60) || rows[0];
    const last = rows[rows.length - 1];
    console.log(`after ${first.t} s: wasm memory ${MiB(first.wasm)}, JS heap ${MiB(first.jsHeap)}`);
    console.log(`after ${last.t} s: wasm memory ${MiB(last.wasm)}, JS heap ${MiB(last.jsHeap)}`);
    console.log(`growth between them: wasm memory ${MiB(last.wasm - first.wasm)}, ` +
                `JS heap ${MiB(last.jsHeap - first.jsHeap)}`);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error('bench/web_memory.js:', error.message);
  process.exit(1);
});
