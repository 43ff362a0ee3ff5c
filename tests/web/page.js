// The page as browser users meet it, in headless Chromium: the stage fitted
// to the window at a phone's, a small and a large window's size; the mouse's
// point under a scaled stage; a finger as the mouse's buttons; the control
// bar; the help panel; the keyboard focus; fullscreen left the browser's way;
// and the page opened from its file.
//
//   node page.js URL PAGE_DIR SHOTS_DIR [CASE]   every case, or the one named;
//                                               ends with "N passed, N failed"
//   node page.js --list                          the cases' names (CTest runs
//                                               each as a test of its own)
'use strict';
const fs = require('fs');
const path = require('path');

const ROOT = path.resolve(__dirname, '..', '..');
const {Failure, check, openPage, press, runCases, seenByFrames, sleep} = require('./page_cases');
const [URL_, PAGE_DIR, SHOTS] = process.argv.slice(2);

// The page at URL_ or another address.
const open = (viewport, {url = URL_, answer = 'n'} = {}) => openPage(url, viewport, {answer});

// Waits until the program has drawn `n` more frames, so that what was sent
// before has been seen by one.
async function frames(page, n = 3) {
  const start = await page.evaluate(() => Module.orvanthFrames.count);
  await page.waitForFunction((s, k) => Module.orvanthFrames.count >= s + k, {timeout: 30000}, start, n);
}

const rectOf = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
});

// The program's picture as the screen shows it, as PNG bytes.
async function picture(page, file) {
  const r = await rectOf(page, 'canvas.orvanth-window');
  const shot = await page.screenshot({clip: {x: r.left, y: r.top, width: r.width, height: r.height}});
  if (file) fs.writeFileSync(path.join(SHOTS, file), shot);
  return Buffer.from(shot);
}

async function until(what, test, limit = 200) {
  for (let i = 0; i < limit; i++) {
    if (await test()) return;
    await sleep(50);
  }
  throw new Failure(what);
}

// --- The stage in the window ---------------------------------------------
const SIZES = [
  {name: 'phone 393x851', viewport: {width: 393, height: 851, isMobile: true, hasTouch: true}},
  {name: '800x600', viewport: {width: 800, height: 600}},
  {name: '1920x1080', viewport: {width: 1920, height: 1080}},
];

async function fitted({name, viewport}) {
  const {browser, page} = await open(viewport, {answer: null});
  try {
    const box = await rectOf(page, 'dialog.orvanth-message-box[open]');
    check(box.left >= 0 && box.top >= 0 && box.right <= viewport.width && box.bottom <= viewport.height,
          `${name}: the start-up question is not whole on the screen: ${JSON.stringify(box)}`);
    // Before the first window the stage is already the size the window
    // makes it, so that the picture does not jump when it comes.
    const stage = () => page.evaluate(() => {
      const s = document.getElementById('orvanth-stage');
      return {size: s.style.width + ' ' + s.style.height, scale: orvanthPage.scale};
    });
    const empty = await stage();
    await press(page, 'n');
    await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 2);
    await frames(page);
    const first = await stage();
    const outer = await page.$eval('.orvanth-frame', (f) => f.style.width + ' ' + f.style.height);
    check(empty.size === outer && Math.abs(empty.scale / first.scale - 1) < 1e-6,
          `${name}: the stage was ${empty.size} at ${empty.scale} before the first window, ` +
          `${first.size} at ${first.scale} with its ${outer} window`);
    check(await cursorOver(page) !== 'none', `${name}: the pointer is hidden over the window`);
    await page.screenshot({path: path.join(SHOTS, `fit-${viewport.width}x${viewport.height}.png`)});
    const view = await rectOf(page, '#orvanth-view');
    const frame = await rectOf(page, '.orvanth-frame');
    const canvas = await rectOf(page, 'canvas.orvanth-window');
    const near = (a, b) => Math.abs(a - b) <= 1;
    check(frame.left >= view.left - 0.5 && frame.top >= view.top - 0.5 &&
          frame.right <= view.right + 0.5 && frame.bottom <= view.bottom + 0.5,
          `${name}: the window ${JSON.stringify(frame)} is not whole in the view ${JSON.stringify(view)}`);
    check(near(frame.left - view.left, view.right - frame.right) &&
          near(frame.top - view.top, view.bottom - frame.bottom),
          `${name}: the window ${JSON.stringify(frame)} is not centred in ${JSON.stringify(view)}`);
    // Scaled until it meets the view's sides or its top and bottom.
    check(near(frame.width, view.width) || near(frame.height, view.height),
          `${name}: the window ${frame.width}x${frame.height} does not fill ${view.width}x${view.height}`);
    check(Math.abs(canvas.width / canvas.height - 1024 / 768) < 0.005,
          `${name}: the picture's shape changed to ${canvas.width}x${canvas.height}`);
    const bar = await rectOf(page, '#orvanth-bar');
    const foot = await rectOf(page, '#orvanth-foot');
    check(bar.bottom <= viewport.height + 0.5 && foot.bottom <= viewport.height + 0.5,
          `${name}: the control bar or the foot lies below the window`);
    await press(page, 'Escape');
    await page.waitForSelector('#orvanth-ended', {timeout: 30000});
    await page.screenshot({path: path.join(SHOTS, `ended-${viewport.width}x${viewport.height}.png`)});
    const end = await rectOf(page, '#orvanth-ended');
    check(end.top >= 0 && end.bottom <= viewport.height + 0.5 && end.right <= viewport.width + 0.5,
          `${name}: the end message ${JSON.stringify(end)} is not in view`);
  } finally {
    await browser.close();
  }
}

// The pointer as the page shows it over the program's picture.
const cursorOver = (page) => page.$eval('canvas.orvanth-window', (c) => getComputedStyle(c).cursor);

// --- The mouse under a scaled stage ---------------------------------------
// The same drag in the program's client coordinates turns the scene the
// same, whether the stage is shown at twice its size or at its own: the
// pictures, both seen at the actual size, are the same to the pixel.
async function mouseScaled() {
  const {browser, page} = await open({width: 2080, height: 1760});
  try {
    const scale = await page.evaluate(() => orvanthPage.scale);
    check(scale === 2, `the stage is shown at ${scale}, the test wants 2`);
    const drag = async (from, to) => {
      const r = await rectOf(page, 'canvas.orvanth-window');
      const s = r.width / 1024;
      const at = ([x, y]) => [r.left + x * s, r.top + y * s];
      await page.mouse.move(...at(from));
      await page.mouse.down();
      await frames(page);
      await page.mouse.move(...at(to));
      await frames(page);
      await page.mouse.up();
      await frames(page);
    };
    const shownAt = async (wanted) => {
      await page.click('#orvanth-size');
      await page.waitForFunction((w) => orvanthPage.scale === w, {}, wanted);
      await frames(page);
    };
    await shownAt(1);
    const still = await picture(page, 'mouse-still.png');
    await shownAt(2);
    await drag([300, 200], [700, 520]);
    await shownAt(1);
    const scaled = await picture(page, 'mouse-scaled.png');
    check(!scaled.equals(still), 'the drag on the scaled stage turned nothing');
    await page.mouse.move(600, 400);
    await page.mouse.down({button: 'right'});
    await seenByFrames(page);
    await page.mouse.up({button: 'right'});
    await frames(page);
    check((await picture(page)).equals(still), 'the right button did not turn the scene back');
    await drag([300, 200], [700, 520]);
    const actual = await picture(page, 'mouse-actual.png');
    check(actual.equals(scaled), 'the drag at twice the size turned the scene otherwise than at ' +
          'the actual size (mouse-scaled.png, mouse-actual.png)');
  } finally {
    await browser.close();
  }
}

// --- Touch ------------------------------------------------------------------
// The fingers' events carry the times a hand makes them at, as a phone's
// system stamps them, whenever the browser gets to hand them over: the
// test's own pace (it waits for the page between events, and a busy page
// answers late) is no part of the gesture. finger(type, id, x, y, after):
// `after` seconds after the touch that began with after 0, or now (null).
async function fingersOn(page) {
  const cdp = await page.target().createCDPSession();
  let began = 0;
  return (type, id, x, y, after) => {
    const now = Date.now() / 1000;
    if (type === 'touchStart' && after === 0) began = now;
    return cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: [{x, y, id}], timestamp: after === null ? now : Math.min(began + after, now)});
  };
}

// The long press, for as long as it takes: back to the picture `still`.
async function longPress(page, finger, still, x, y) {
  await finger('touchStart', 2, x, y, 0);
  await until('a long press did not turn the scene back', async () => (await picture(page)).equals(still));
  await finger('touchEnd', 2, x, y, null);
}

async function touch() {
  const {browser, page} = await open(SIZES[0].viewport);
  try {
    await frames(page);
    const still = await picture(page, 'touch-still.png');
    const r = await rectOf(page, 'canvas.orvanth-window');
    const cx = r.left + r.width / 2;
    const cy = r.top + r.height / 2;
    const finger = await fingersOn(page);
    const fingerDrag = async () => {
      await finger('touchStart', 1, cx, cy - 40, 0);
      // Moved beyond the slop 50 ms after the touch, then once a frame.
      for (let i = 2; i <= 11; i++) {
        await finger('touchMove', 1, cx + 6 * i, cy - 40 + 8 * i, i === 2 ? 0.05 : null);
        await frames(page, 1);
      }
      await frames(page);
      await finger('touchEnd', 1, cx + 66, cy + 48, null);
      await frames(page);
      const turned = await picture(page);
      check(!turned.equals(still), 'a finger drag on the picture did not turn the scene');
    };
    const backToStill = (how) => until(`${how} did not turn the scene back`,
                                       async () => (await picture(page)).equals(still));
    await fingerDrag();
    fs.writeFileSync(path.join(SHOTS, 'touch-turned.png'), await picture(page));
    await longPress(page, finger, still, cx, cy);
    await fingerDrag();
    // Two fingers down and up again within 120 ms.
    await finger('touchStart', 3, cx - 30, cy, 0);
    await finger('touchStart', 4, cx + 30, cy, 0.03);
    await finger('touchEnd', 4, cx + 30, cy, 0.1);
    await finger('touchEnd', 3, cx - 30, cy, 0.12);
    await backToStill('a tap with two fingers');
    check(await page.evaluate(() => document.activeElement.matches('canvas.orvanth-window')),
          'the picture does not have the keys after it was touched');
  } finally {
    await browser.close();
  }
}

// A drag whose first move the page gets to only after the long press's
// timer has run: the move was made soon after the touch (its event's time
// says so), so it is a drag. The move is made at once and handed to the page
// right after the timer's callback, as a busy page or a browser holding the
// move for its next frame does.
async function touchLate() {
  const {browser, page} = await open(SIZES[0].viewport);
  try {
    await frames(page);
    const still = await picture(page);
    const r = await rectOf(page, 'canvas.orvanth-window');
    const [x, y] = [r.left + r.width / 2, r.top + r.height / 2 - 40];
    await page.evaluate((x, y) => new Promise((resolve) => {
      const canvas = document.querySelector('canvas.orvanth-window');
      window.fingerAt = (type, px, py) => canvas.dispatchEvent(new PointerEvent(type, {
        pointerId: 70, pointerType: 'touch', isPrimary: true, clientX: px, clientY: py,
        bubbles: true, cancelable: true, composed: true}));
      // The timer that the touch starts (the one set while it goes down,
      // the longest if several are) hands the move over after its callback.
      const setTimeoutOfPage = window.setTimeout;
      const timers = [];
      window.setTimeout = (callback, ms, ...args) => {
        const timer = {ms, late: null};
        timers.push(timer);
        return setTimeoutOfPage(() => {
          callback(...args);
          if (timer.late) timer.late();
        }, ms);
      };
      window.fingerAt('pointerdown', x, y);
      window.setTimeout = setTimeoutOfPage;
      const move = new PointerEvent('pointermove', {
        pointerId: 70, pointerType: 'touch', isPrimary: true, clientX: x + 20, clientY: y + 20,
        bubbles: true, cancelable: true, composed: true});
      const longest = timers.reduce((a, b) => (b.ms > a.ms ? b : a), {ms: -1});
      longest.late = () => {
        canvas.dispatchEvent(move);
        resolve();
      };
    }), x, y);
    for (let i = 2; i <= 10; i++) {
      await frames(page, 1);
      await page.evaluate((px, py) => window.fingerAt('pointermove', px, py), x + 20 + 6 * i, y + 20 + 8 * i);
    }
    await frames(page);
    await page.evaluate((px, py) => window.fingerAt('pointerup', px, py), x + 80, y + 100);
    await frames(page);
    const turned = await picture(page, 'touch-late.png');
    check(!turned.equals(still),
          'a finger drag whose first move the page saw after the long press\'s timer did not ' +
          'turn the scene (touch-late.png)');
  } finally {
    await browser.close();
  }
}

// A finger drag that goes on slowly, in steps smaller than the slop, long
// after the long press's time: it crossed the slop soon after the touch, so
// it stays a drag to its end and the scene stays turned.
async function touchSlow() {
  const {browser, page} = await open(SIZES[0].viewport);
  try {
    await frames(page);
    const still = await picture(page);
    const r = await rectOf(page, 'canvas.orvanth-window');
    const [x, y] = [r.left + r.width / 2, r.top + r.height / 2 - 40];
    const finger = await fingersOn(page);
    await finger('touchStart', 1, x, y, 0);
    const began = await page.evaluate(() => performance.now());
    // 6.4 px a step, 100 ms apart; the first two (the slop is crossed in
    // the second) at once, stamped when a hand makes them, the rest as the
    // page's clock reaches their time.
    for (let i = 1; i <= 15; i++) {
      if (i > 2) await page.waitForFunction((t) => performance.now() >= t, {timeout: 30000}, began + 100 * i);
      await finger('touchMove', 1, x + 4 * i, y + 5 * i, 0.1 * i);
    }
    await frames(page);
    await finger('touchEnd', 1, x + 60, y + 75, null);
    await frames(page);
    check(!(await picture(page, 'touch-slow.png')).equals(still),
          'a slow finger drag was taken for a long press: the scene turned back (touch-slow.png)');
  } finally {
    await browser.close();
  }
}

// A finger that leaves the picture drags on, as a captured mouse does: its
// point stays on the picture's edge, and the scene follows it along there.
// At the actual size, where the edge is on a whole pixel.
async function touchOut() {
  const {browser, page} = await open({width: 1280, height: 900, hasTouch: true},
                                     {url: new URL('?size=actual', URL_).href});
  try {
    await frames(page);
    const r = await rectOf(page, 'canvas.orvanth-window');
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    const finger = await fingersOn(page);
    await finger('touchStart', 1, x, y, 0);
    const out = r.right + 20;
    const steps = [[x + 20, y, 0.05], [(x + r.right) / 2, y], [out, y], [out, y + 30]];
    for (const [px, py, after = null] of steps) {
      await finger('touchMove', 1, px, py, after);
      await frames(page);
    }
    const left = await picture(page, 'touch-out-left.png');
    await finger('touchMove', 1, out, y + r.height / 3, null);
    await frames(page);
    const along = await picture(page, 'touch-out-along.png');
    await finger('touchEnd', 1, out, y + r.height / 3, null);
    check(!along.equals(left), 'the scene stopped turning where the finger left the picture ' +
          '(touch-out-left.png, touch-out-along.png)');
  } finally {
    await browser.close();
  }
}

// --- The control bar ------------------------------------------------------
// Start and pause from the bar; the keyboard keeps the keys meanwhile, and
// the bar folds away, leaving the picture more room.
async function bar() {
  const {browser, page} = await open({width: 800, height: 600});
  try {
    await frames(page);
    const paused = await picture(page, 'bar-paused.png');
    // Even a button the keyboard had reached gives the keys back once used.
    await page.focus('#orvanth-fold');
    await page.click('#orvanth-controls button[data-key="G"]');
    await until('Start / pause on the bar did not start the ball',
                async () => !(await picture(page)).equals(paused));
    check(await page.evaluate(() => document.activeElement.matches('canvas.orvanth-window')),
          'the bar took the keys from the picture');
    await page.click('#orvanth-controls button[data-key="G"]');
    let last = await picture(page);
    await until('Start / pause on the bar did not pause the ball', async () => {
      await frames(page);
      const now = await picture(page);
      const same = now.equals(last);
      last = now;
      return same;
    });
    await frames(page, 10);
    check((await picture(page)).equals(last), 'the ball moved on after the pause');
    // A held button: the editor's radius grows while it is held.
    await page.click('#orvanth-controls button[data-key="R"]');
    await frames(page);
    const editing = await picture(page);
    const grow = await page.$('#orvanth-controls button[data-key="NumpadAdd"]');
    const g = await grow.boundingBox();
    await page.mouse.move(g.x + g.width / 2, g.y + g.height / 2);
    await page.mouse.down();
    await frames(page, 10);
    await page.mouse.up();
    await frames(page);
    check(!(await picture(page)).equals(editing), 'holding Radius + changed nothing');
    const before = await page.evaluate(() => orvanthPage.scale);
    await page.click('#orvanth-fold');
    check(await page.$eval('#orvanth-controls', (e) => e.hidden), 'the bar did not fold away');
    const after = await page.evaluate(() => orvanthPage.scale);
    check(after > before, `folding the bar left the picture at ${after} (was ${before})`);
    const shown = await picture(page);
    await press(page, 'F3');
    await until('F3 from the keyboard did nothing after the bar was used',
                async () => !(await picture(page)).equals(shown));
  } finally {
    await browser.close();
  }
}

// --- Help and the page's texts ---------------------------------------------
function readmeKeys() {
  const text = fs.readFileSync(path.join(ROOT, 'README.md'), 'utf8');
  const section = text.split('## Keys and mouse')[1].split('\n\n')[1];
  return section.split('\n').slice(2).map((line) =>
    line.split('|').slice(1, 3).map((cell) => cell.trim().replace(/`/g, '')));
}

async function help() {
  const {browser, page} = await open({width: 1280, height: 900});
  try {
    await press(page, '?');
    await page.waitForSelector('#orvanth-help[open]', {timeout: 5000});
    await page.screenshot({path: path.join(SHOTS, 'help.png')});
    const rows = await page.$$eval('#orvanth-help-keys tbody tr',
                                   (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent.trim())));
    check(JSON.stringify(rows) === JSON.stringify(readmeKeys()),
          `the help panel's keys are not the README's: ${JSON.stringify(rows)}`);
    await press(page, 'Escape');
    await page.waitForFunction(() => !document.getElementById('orvanth-help').open);
    check(await page.evaluate(() => document.activeElement.matches('canvas.orvanth-window')),
          'closing the help did not give the keys back to the picture');
    check(!(await page.$('#orvanth-ended')), 'the Escape that closed the help ended the program');
    await page.click('#orvanth-help-open');
    await page.waitForSelector('#orvanth-help[open]', {timeout: 5000});
    await page.click('#orvanth-help-close');
    await page.waitForFunction(() => !document.getElementById('orvanth-help').open);

    const version = /project\(Orvanth VERSION ([0-9.]+)/.exec(
        fs.readFileSync(path.join(ROOT, 'CMakeLists.txt'), 'utf8'))[1];
    const texts = await page.evaluate(async () => {
      const icon = document.querySelector('link[rel="icon"]');
      const reply = await fetch(icon.href);
      return {
        lang: document.documentElement.lang,
        canvasLang: document.querySelector('canvas.orvanth-window').lang,
        foot: document.getElementById('orvanth-foot').textContent,
        icon: reply.ok ? reply.headers.get('content-type') + ' ' + /<svg/.test(await reply.text()) : 'HTTP ' + reply.status,
        licence: (await (await fetch('LICENSE.txt')).text()).split('\n')[0],
      };
    });
    check(texts.lang === 'en' && texts.canvasLang === 'de',
          `the page says it is ${texts.lang}, the picture ${texts.canvasLang}`);
    check(texts.foot.includes('Orvanth ' + version), `the foot does not show ${version}: ${texts.foot}`);
    check(texts.icon.endsWith(' true'), `the favicon is not the icon: ${texts.icon}`);
    check(texts.licence === 'MIT License', `LICENSE.txt begins with ${texts.licence}`);
  } finally {
    await browser.close();
  }
}

// --- Focus ------------------------------------------------------------------
async function focus() {
  const {browser, page} = await open({width: 1920, height: 1080});
  try {
    const outline = () => page.$eval('.orvanth-frame', (f) => {
      const s = getComputedStyle(f);
      return s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2 ? s.outlineColor : null;
    });
    const hasKeys = () => page.evaluate(() => document.activeElement.matches('canvas.orvanth-window'));
    check(await hasKeys() && (await outline()) !== null, 'the picture starts without the keys or their outline');
    // The page's own button takes the keys, as a keyboard user's Tab does.
    await page.focus('#orvanth-help-open');
    check(!(await hasKeys()) && (await outline()) === null, 'the outline stays while a button has the keys');
    const frame = await rectOf(page, '.orvanth-frame');
    await page.mouse.click(frame.left / 2, frame.top + frame.height / 2);
    check(await hasKeys(), 'a click beside the picture did not give it the keys');
    check((await outline()) !== null, 'the picture with the keys has no outline');
    // Keys that land on the page itself are the program's too.
    await page.evaluate(() => document.activeElement.blur());
    const still = await picture(page);
    await press(page, 'F3');
    await until('F3 on the page did not reach the program', async () => !(await picture(page)).equals(still));
    await page.evaluate(() => document.activeElement.blur());
    await press(page, 'F5');
    await frames(page);
    const navigation = await page.evaluate(() => performance.getEntriesByType('navigation')[0].type);
    check(navigation === 'navigate' && !(await page.$('#orvanth-ended')) && await hasKeys(),
          `F5 on the page was the browser's (${navigation})`);
  } finally {
    await browser.close();
  }
}

// --- Fullscreen -------------------------------------------------------------
async function fullscreen() {
  const running = async (page, what) => {
    await frames(page);
    check(!(await page.$('#orvanth-ended')), `${what} ended the program`);
  };
  // The program's 1024 x 768 picture, as its buffer and where and how large
  // the page shows it.
  const shown = () => page.$eval('canvas.orvanth-window',
                                 (c) => [c.width, c.height, c.style.width, c.style.height, c.style.left,
                                        c.style.top].join(' '));
  // A screen larger than the mode: the mode's picture is scaled up to it.
  let {browser, page} = await open({width: 1280, height: 1024}, {answer: 'y'});
  try {
    check(await page.evaluate(() => !!document.fullscreenElement), 'Yes did not go fullscreen');
    check(await cursorOver(page) === 'none', 'the pointer is shown over the fullscreen picture');
    await until('the switched mode is not shown scaled to the screen, its shape kept',
                async () => (await shown()) === '1024 768 1280px 960px 0px 32px');
    await page.keyboard.down('Escape');
    await sleep(1300);  // a long press, as the browser asks for
    await page.keyboard.up('Escape');
    await running(page, 'a long press of Escape in fullscreen');
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => !document.fullscreenElement);
    await running(page, 'leaving fullscreen the browser\'s way');
    // The mode is dropped with fullscreen: the picture is its own size again.
    await until('after fullscreen the picture is not shown at its own size again',
                async () => (await shown()) === '1024 768 1024px 768px 0px 0px');
    check(await page.evaluate(() => document.activeElement.matches('canvas.orvanth-window')),
          'after fullscreen the picture does not have the keys');
    await press(page, 'Escape');
    await page.waitForSelector('#orvanth-ended', {timeout: 30000});
    const code = await page.$eval('#orvanth-ended', (e) => e.dataset.exitCode);
    check(code === '0', `Escape after fullscreen ended the program with ${code}`);
  } finally {
    await browser.close();
  }
}

// --- Opened from the file -----------------------------------------------------
async function fromFile() {
  const url = 'file://' + path.resolve(PAGE_DIR, 'index.html');
  const {browser, page, errors} = await open({width: 1280, height: 900}, {url});
  try {
    await frames(page);
    check(errors.length === 0, `the page from its file has errors: ${errors.join('; ')}`);
    check(!(await page.$('#orvanth-ended')), 'the program from the file ended');
    const sizes = fs.readdirSync(PAGE_DIR).reduce((sum, f) => sum + fs.statSync(path.join(PAGE_DIR, f)).size, 0);
    check(sizes < 2 * 1024 * 1024, `the page's files are ${sizes} bytes`);
  } finally {
    await browser.close();
  }
}

const CASES = [
  ['stage_phone', `the stage at ${SIZES[0].name}`, () => fitted(SIZES[0])],
  ['stage_800x600', `the stage at ${SIZES[1].name}`, () => fitted(SIZES[1])],
  ['stage_1920x1080', `the stage at ${SIZES[2].name}`, () => fitted(SIZES[2])],
  ['mouse_scaled', 'the mouse under a scaled stage', mouseScaled],
  ['touch', 'a finger on the picture', touch],
  ['touch_late', 'a finger drag seen late', touchLate],
  ['touch_slow', 'a slow finger drag', touchSlow],
  ['touch_out', 'a finger that leaves the picture', touchOut],
  ['bar', 'the control bar', bar],
  ['help', 'the help panel and the page\'s texts', help],
  ['focus', 'the keyboard focus', focus],
  ['fullscreen', 'fullscreen left the browser\'s way', fullscreen],
  ['from_file', 'the page opened from its file', fromFile],
];

async function main() {
  if (process.argv[2] === '--list') {
    for (const [id] of CASES) console.log(id);
    return 0;
  }
  const only = process.argv[5];
  if (only && !CASES.some(([id]) => id === only)) {
    console.log(`FAILED page: no case ${only} (node page.js --list names them)`);
    return 2;
  }
  fs.mkdirSync(SHOTS, {recursive: true});
  return runCases('page', CASES.filter(([id]) => !only || id === only).map(([, name, run]) => [name, run]));
}

main().then((status) => process.exit(status));
