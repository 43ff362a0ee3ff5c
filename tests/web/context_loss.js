// A WebGL context the browser takes away and gives back (WEBGL_lose_context,
// as a GPU reset does): the page says what happened while it is gone, and
// after it is back the picture is the one from before, the scene as it was
// (here in wireframe, set before the loss).
//
//   node context_loss.js URL      ends with "N passed, N failed"
'use strict';
const {checkProgram, framesAfter} = require('./program_page');

checkProgram('context loss', process.argv[2], async (page, check) => {
  await page.keyboard.down('F3');
  await framesAfter(page, 3);
  await page.keyboard.up('F3');
  await framesAfter(page, 3);
  const canvas = await page.$('canvas');
  const before = await canvas.screenshot();

  await page.evaluate(() => {
    const gl = document.querySelector('canvas').getContext('webgl');
    window.loseContext = gl.getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  const notice = await page.waitForSelector('.orvanth-gl-lost', {timeout: 10000})
    .then((e) => e.evaluate((n) => n.textContent)).catch(() => null);
  check(notice !== null && /graphics/.test(notice), 'the page said nothing while the context was lost');
  await framesAfter(page, 3);  // frames go on meanwhile

  await page.evaluate(() => window.loseContext.restoreContext());
  const cleared = await page.waitForFunction(() => !document.querySelector('.orvanth-gl-lost'),
                                             {timeout: 10000}).then(() => true, () => false);
  check(cleared, 'the notice stayed after the context came back');
  await framesAfter(page, 3);
  const after = await canvas.screenshot();
  check(before.length > 5000, 'no picture before the loss');
  check(Buffer.compare(before, after) === 0,
        'the picture after the context came back is not the one from before');
}).then((status) => process.exit(status));
