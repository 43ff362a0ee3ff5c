// What the page checks share: the program started on its page as a user
// starts it (the start-up question answered No), and the closing report.
'use strict';
const {launch} = require('./chromium');

// Runs `body(page, check)` on the started program; check(ok, what) counts a
// case. Prints the failures and "N passed, N failed"; resolves to the exit status.
async function checkProgram(name, url, body, {beforeLoad} = {}) {
  const browser = await launch({width: 1280, height: 1024});
  let passed = 0;
  const failures = [];
  const check = (ok, what) => { if (ok) passed++; else failures.push(what); };
  try {
    const page = (await browser.pages())[0];
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await page.goto(url);
    await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
    await page.keyboard.press('n');
    await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 2,
                               {timeout: 30000});
    await body(page, check);
  } catch (error) {
    failures.push(error.message);
  } finally {
    await browser.close();
  }
  for (const f of failures) console.log(`FAILED ${name}: ${f}`);
  console.log(`${passed} passed, ${failures.length} failed`);
  return failures.length ? 1 : 0;
}

// Waits until the program has shown `more` frames from now.
async function framesAfter(page, more) {
  const start = await page.evaluate(() => Module.orvanthFrames.count);
  await page.waitForFunction((n) => Module.orvanthFrames.count >= n, {timeout: 30000}, start + more);
}

module.exports = {checkProgram, framesAfter};
