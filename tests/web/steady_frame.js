// What a steady frame (the scene paused) costs WebGL: at most 30 draws and
// at most 4 buffer uploads. The page's WebGL calls are counted from before
// the program starts; a frame is what happens between two of the program's
// swaps (each asks for the next animation frame once).
//
//   node steady_frame.js URL      ends with "N passed, N failed"
'use strict';
const {checkProgram} = require('./program_page');

const MAX_DRAWS = 30;
const MAX_UPLOADS = 4;

function countWebGl() {
  const counts = {draws: 0, uploads: 0};
  const wrap = (proto, name, field) => {
    const original = proto[name];
    proto[name] = function (...args) {
      counts[field]++;
      return original.apply(this, args);
    };
  };
  for (const proto of [WebGLRenderingContext.prototype]) {
    wrap(proto, 'drawArrays', 'draws');
    wrap(proto, 'drawElements', 'draws');
    wrap(proto, 'bufferData', 'uploads');
    wrap(proto, 'bufferSubData', 'uploads');
  }
  window.frameCosts = [];
  let last = {draws: 0, uploads: 0};
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    window.frameCosts.push({draws: counts.draws - last.draws, uploads: counts.uploads - last.uploads});
    last = {...counts};
    return request(callback);
  };
}

checkProgram('steady frame', process.argv[2], async (page, check) => {
  // The scene starts paused: after a few frames every frame is the same.
  await page.waitForFunction(() => window.frameCosts.length > 12, {timeout: 30000});
  const frames = (await page.evaluate(() => window.frameCosts)).slice(-6);
  const draws = Math.max(...frames.map((f) => f.draws));
  const uploads = Math.max(...frames.map((f) => f.uploads));
  console.log(`steady frame: ${draws} draws, ${uploads} buffer uploads (the most of the last ${frames.length} frames)`);
  check(draws > 0 && draws <= MAX_DRAWS, `${draws} draws in a steady frame, at most ${MAX_DRAWS} allowed`);
  check(uploads <= MAX_UPLOADS,
        `${uploads} buffer uploads in a steady frame, at most ${MAX_UPLOADS} allowed`);
}, {beforeLoad: countWebGl}).then((status) => process.exit(status));
