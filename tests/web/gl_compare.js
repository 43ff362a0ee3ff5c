// Renders the GL scenes in Chromium (gl_scenes.html of the browser build)
// and writes each as a PPM file, for compare_images.py to hold against the
// same scenes rendered by Mesa.
//
//   node gl_compare.js URL DIR
'use strict';
const fs = require('fs');
const path = require('path');
const {launch} = require('./chromium');

async function main() {
  const [url, dir] = process.argv.slice(2);
  if (!url || !dir) {
    console.error('usage: node gl_compare.js URL DIR');
    process.exit(2);
  }
  fs.mkdirSync(dir, {recursive: true});
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 1024});
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    // A script that fails never finishes the scenes: said at once, not at
    // CTest's timeout.
    const failed = new Promise((resolve, reject) => page.on('pageerror', (e) => {
      problems.push(e.message);
      reject(new Error('the page failed: ' + e.message));
    }));
    await page.goto(url);
    // As long as the scenes take: CTest's TIMEOUT bounds the whole run.
    await Promise.race([
      page.waitForFunction(() => window.scenesDone !== undefined, {timeout: 0}), failed]);
    const status = await page.evaluate(() => window.scenesDone);
    const names = await page.evaluate(() => Object.keys(window.sceneImages));
    for (const name of names) {
      const image = await page.evaluate((n) => window.sceneImages[n], name);
      const {width, height, pixels} = image;
      const rgb = Buffer.alloc(width * height * 3);
      // GL reads bottom up; PPM runs top down.
      for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
          const from = ((height - 1 - y) * width + x) * 4;
          const to = (y * width + x) * 3;
          rgb[to] = pixels[from];
          rgb[to + 1] = pixels[from + 1];
          rgb[to + 2] = pixels[from + 2];
        }
      }
      fs.writeFileSync(path.join(dir, name + '.ppm'),
                       Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]));
    }
    for (const p of problems.filter((t) => !t.includes('favicon'))) console.log('page said:', p);
    if (status !== 0) throw new Error('the scenes program ended with ' + status);
    console.log(`${names.length} scenes rendered in Chromium`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error('gl_compare:', error.message);
  process.exit(1);
});
