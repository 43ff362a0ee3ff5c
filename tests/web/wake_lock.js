// The screen's wake lock as the page holds it: taken while the program runs
// (it refuses the screen saver), let go once it has ended. The browser's
// lock is stood in for before the page loads, so that what the page asks
// for and lets go is seen, whether or not a headless browser would grant it.
//
//   node wake_lock.js URL      ends with "N passed, N failed"
'use strict';
const {checkProgram, framesAfter} = require('./program_page');

function standInLock() {
  window.wakeLocks = [];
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
  await page.keyboard.press('Escape');
  await page.waitForSelector('#orvanth-ended', {timeout: 30000});
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve)));
  check(await held(page) === '', `after the program has ended the page holds "${await held(page)}"`);
}, {beforeLoad: standInLock}).then((status) => process.exit(status));
