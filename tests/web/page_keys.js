// The keys Orvanth uses are the program's while its window has the focus:
// the browser takes none of its own actions for them (F1 help, F3 find, F5
// reload, F6 the address bar, F10 the menu, the arrows, Page Up/Down and
// Space scrolling), while F12 stays the browser's.
//
//   node page_keys.js URL      ends with "N passed, N failed"
'use strict';
const {launch} = require('./chromium');

const OURS = ['F3', 'F5', 'F6', 'F10', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
              'PageUp', 'PageDown', 'Space', 'F1'];

async function main() {
  const url = process.argv[2];
  const browser = await launch({width: 1280, height: 1024});
  let passed = 0;
  const failures = [];
  try {
    const page = (await browser.pages())[0];
    await page.goto(url);
    await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
    await page.keyboard.press('n');
    await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 2,
                               {timeout: 30000});
    // Seen after the canvas's own listener, as the browser's default action is.
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (e) => { window.prevented[e.key === ' ' ? 'Space' : e.key] = e.defaultPrevented; });
    });
    for (const key of [...OURS, 'F12']) {
      await page.keyboard.down(key);
      await new Promise((resolve) => setTimeout(resolve, 100));
      await page.keyboard.up(key);
    }
    const prevented = await page.evaluate(() => window.prevented);
    for (const key of OURS) {
      if (prevented[key] === true) passed++; else failures.push(`the browser may act on ${key}`);
    }
    if (prevented.F12 === false) passed++; else failures.push('F12 was taken from the browser');
    const reloaded = await page.evaluate(() => performance.getEntriesByType('navigation')[0].type);
    if (reloaded === 'navigate') passed++; else failures.push('the page was reloaded');
  } catch (error) {
    failures.push(error.message);
  } finally {
    await browser.close();
  }
  for (const f of failures) console.log('FAILED page keys: ' + f);
  console.log(`${passed} passed, ${failures.length} failed`);
  return failures.length ? 1 : 0;
}

main().then((status) => process.exit(status));
