// What a frame costs WebGL: a steady frame (the scene paused, every frame the
// same) makes at most 30 draws and at most 4 buffer uploads; a flying frame
// (the ball in the air, the text display's numbers changing every frame) at
// most 30 draws and at most 1 buffer upload. The page's WebGL calls are
// counted from before the program starts; a frame is what happens between
// two of the program's swaps (each asks for the next animation frame once).
//
//   node steady_frame.js URL      ends with "N passed, N failed"
'use strict';
const {checkProgram, framesAfter} = require('./program_page');

const MAX_DRAWS = 30;
const MAX_STEADY_UPLOADS = 4;
const MAX_FLYING_UPLOADS = 1;

function countWebGl() {
  const counts = {draws: 0, uploads: 0, bytes: 0};
  const wrap = (proto, name, field, size) => {
    const original = proto[name];
    proto[name] = function (...args) {
      counts[field]++;
      if (size) counts.bytes += size(args);
      return original.apply(this, args);
    };
  };
  // bufferData(target, sizeOrData, usage) and bufferSubData(target, offset, data)
  const bytesOf = (data) => (typeof data === 'number' ? data : data ? data.byteLength : 0);
  for (const proto of [WebGLRenderingContext.prototype]) {
    wrap(proto, 'drawArrays', 'draws');
    wrap(proto, 'drawElements', 'draws');
    wrap(proto, 'bufferData', 'uploads', (args) => bytesOf(args[1]));
    wrap(proto, 'bufferSubData', 'uploads', (args) => bytesOf(args[2]));
  }
  window.frameCosts = [];
  let last = {...counts};
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    window.frameCosts.push({draws: counts.draws - last.draws, uploads: counts.uploads - last.uploads,
                            bytes: counts.bytes - last.bytes});
    last = {...counts};
    return request(callback);
  };
}

function most(frames, field) { return Math.max(...frames.map((f) => f[field])); }

checkProgram('frame cost', process.argv[2], async (page, check) => {
  // The scene starts paused: after a few frames every frame is the same.
  await page.waitForFunction(() => window.frameCosts.length > 12, {timeout: 30000});
  const steady = (await page.evaluate(() => window.frameCosts)).slice(-6);
  const draws = most(steady, 'draws');
  const uploads = most(steady, 'uploads');
  console.log(`steady frame: ${draws} draws, ${uploads} buffer uploads, ${most(steady, 'bytes')} bytes ` +
              `(the most of the last ${steady.length} frames)`);
  check(draws > 0 && draws <= MAX_DRAWS, `${draws} draws in a steady frame, at most ${MAX_DRAWS} allowed`);
  check(uploads <= MAX_STEADY_UPLOADS,
        `${uploads} buffer uploads in a steady frame, at most ${MAX_STEADY_UPLOADS} allowed`);

  // G lets the ball fly; from the first frame that sends anything the clock
  // and the ball's numbers change every frame.
  const before = await page.evaluate(() => window.frameCosts.length);
  // Held over two frames: the program reads the keys once a frame.
  await page.keyboard.down('g');
  await framesAfter(page, 2);
  await page.keyboard.up('g');
  await page.waitForFunction((n) => window.frameCosts.slice(n).some((f) => f.uploads > 0),
                             {timeout: 30000}, before);
  await framesAfter(page, 14);
  const flying = (await page.evaluate(() => window.frameCosts)).slice(-12);
  const flyingDraws = most(flying, 'draws');
  const flyingUploads = most(flying, 'uploads');
  console.log(`flying frame: ${flyingDraws} draws, ${flyingUploads} buffer uploads, ` +
              `${most(flying, 'bytes')} bytes (the most of the last ${flying.length} frames)`);
  check(flying.some((f) => f.uploads > 0), 'the ball flies: its frames send the changed numbers');
  check(flyingDraws > 0 && flyingDraws <= MAX_DRAWS,
        `${flyingDraws} draws in a flying frame, at most ${MAX_DRAWS} allowed`);
  check(flyingUploads <= MAX_FLYING_UPLOADS,
        `${flyingUploads} buffer uploads in a flying frame, at most ${MAX_FLYING_UPLOADS} allowed`);
}, {beforeLoad: countWebGl}).then((status) => process.exit(status));
