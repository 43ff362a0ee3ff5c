// What the page's case files share: a failed check, a key pressed as a hand
// presses it, the page opened with its start-up question answered, and the
// loop that runs a file's cases and says each one's verdict.
'use strict';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Failure extends Error {}
function check(ok, what) { if (!ok) throw new Failure(what); }

// Whether the program's frames have seen what the page was given: two of
// them (one may have been under way), or none where there are no frames to
// see it (the start-up question, the program ended).
async function seenByFrames(page) {
  const count = () => page.evaluate(() => (window.Module && Module.orvanthFrames &&
      !document.querySelector('dialog.orvanth-message-box[open]') &&
      !document.getElementById('orvanth-ended') ? Module.orvanthFrames.count : null));
  const from = await count();
  if (from === null) return;
  await page.waitForFunction((from) => !Module.orvanthFrames || Module.orvanthFrames.count >= from + 2 ||
      document.querySelector('dialog.orvanth-message-box[open]') || document.getElementById('orvanth-ended'),
  {timeout: 30000}, from);
}

// A key as a hand presses it: down until the program's frames have seen it,
// however long a busy machine takes for them.
async function press(page, key) {
  await page.keyboard.down(key);
  await sleep(100);
  await seenByFrames(page);
  await page.keyboard.up(key);
}

// A browser with the page at url, the start-up question answered (answer
// null: left open); `viewport` as puppeteer takes it (a phone adds isMobile
// and hasTouch). `errors` gathers the page's uncaught errors.
async function openPage(url, viewport, {extraArgs = [], answer = 'n'} = {}) {
  // Here, so that a file's --list needs no puppeteer.
  const {launch} = require('./chromium');
  const browser = await launch({width: Math.max(viewport.width, 500), height: viewport.height, extraArgs});
  const page = (await browser.pages())[0];
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
  if (answer) {
    await press(page, answer);
    await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 2,
                               {timeout: 30000});
  }
  return {browser, page, errors};
}

// Runs the cases [name, run] that `wanted(name)` picks, one after another,
// saying "ok" or "FAILED LABEL: name: why" for each; the exit status.
async function runCases(label, cases, wanted = () => true) {
  let passed = 0;
  let failed = 0;
  for (const [name, run] of cases) {
    if (!wanted(name)) continue;
    try {
      await run();
      passed++;
      console.log('ok     ' + name);
    } catch (error) {
      failed++;
      console.log(`FAILED ${label}: ${name}: ${error instanceof Failure ? error.message : error.stack}`);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

module.exports = {sleep, Failure, check, seenByFrames, press, openPage, runCases};
