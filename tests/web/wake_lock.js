// The screen's wake lock as the page holds it: taken while the program runs
// (it refuses the screen saver), taken again when the page is shown after
// the browser let it go for a hidden page, let go once the program has
// ended. The browser's
// lock is stood in for before the page loads, so that what the page asks
// for and lets go is seen, whether or not a headless browser would grant it.
//
//   node wake_lock.js URL      ends with "N passed, N failed"
'use strict';
const {checkProgram, framesAfter} = require('./program_page');

function standInLock() {
  window.wakeLocks = [];
  // The page hidden or shown as the browser tells it; hidden, the browser
  // lets every lock go.
  window.pageHidden = (hidden) => {
    if (hidden) {
      Object.defineProperty(document, 'hidden', {value: true, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      for (const lock of wakeLocks) lock.released = true;
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  };
  const wakeLock = {
    request: async (type) => {
      const lock = {type, released: false, release: async () => { lock.released = true; }};
      window.wakeLocks.push(lock);
      return lock;
    },
  };
  Object.defineProperty(navigator, 'wakeLock', {value: wakeLock, configurable: true});
}

// The locks held, by type.
const held = (page) => page.evaluate(() => wakeLocks.filter((l) => !l.released).map((l) => l.type).join(' '));

checkProgram('wake_lock', process.argv[2], async (page, check) => {
  // Frames later, the page's request has been answered.
  await framesAfter(page, 2);
  check(await held(page) === 'screen', `while the program runs the page holds "${await held(page)}"`);
  await page.evaluate(() => pageHidden(true));
  await page.evaluate(() => pageHidden(false));
  await framesAfter(page, 2);
  check(await held(page) === 'screen', `shown again after it was hidden, the page holds "${await held(page)}"`);
  await page.keyboard.press('Escape');
  await page.waitForSelector('#orvanth-ended', {timeout: 30000});
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve)));
  check(await held(page) === '', `after the program has ended the page holds "${await held(page)}"`);
}, {beforeLoad: standInLock}).then((status) => process.exit(status));
