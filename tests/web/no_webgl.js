// The page in a browser without WebGL: the program cannot open its window,
// says so in its box, and the page then tells in words what went wrong.
//
//   node no_webgl.js URL      ends with "N passed, N failed"
'use strict';
const {launch} = require('./chromium');

async function main() {
  const url = process.argv[2];
  const browser = await launch({width: 1280, height: 1024, extraArgs: ['--disable-webgl']});
  const failures = [];
  const check = (ok, what) => { if (!ok) failures.push(what); };
  try {
    const page = (await browser.pages())[0];
    await page.goto(url);
    await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
    await page.keyboard.press('n');
    await page.waitForFunction(() => {
      const box = document.querySelector('dialog.orvanth-message-box[open]');
      return box && box.textContent.includes('Error Creating OpenGL Window');
    }, {timeout: 30000});
    await page.keyboard.press('Enter');
    await page.waitForSelector('#orvanth-ended', {timeout: 30000});
    const end = await page.$eval('#orvanth-ended', (e) => ({code: e.dataset.exitCode, text: e.innerText}));
    // A window that cannot be opened is a failure, and the status says so.
    check(end.code === '1', `the program ended with ${end.code}, expected 1`);
    check(/WebGL/.test(end.text), `the page does not name WebGL: ${JSON.stringify(end.text)}`);
    check(/start it again/.test(end.text), 'the page does not say how to start again');
    check((await page.$$('canvas.orvanth-window')).length === 0, 'a window is left on the page');
  } catch (error) {
    failures.push(error.message);
  } finally {
    await browser.close();
  }
  for (const f of failures) console.log('FAILED no WebGL: ' + f);
  console.log(failures.length ? '0 passed, 1 failed' : '1 passed, 0 failed');
  return failures.length ? 1 : 0;
}

main().then((status) => process.exit(status));
