// The page for every user, in headless Chromium: the keyboard alone (Tab
// from the picture to the bar and back, help), a screen reader (the
// picture's role and name, the text display as a live region that follows
// the program, the bar's toggles saying their state), a phone (the text
// display as page text, help that fits), the picture drawn for the pixels it
// is shown on, a browser without WebGL, and no link to a site the project
// does not have.
//
//   node page_access.js URL PAGE_DIR SHOTS_DIR      ends with "N passed, N failed"
'use strict';
const fs = require('fs');
const path = require('path');
const {Failure, check, openPage, press, runCases, sleep} = require('./page_cases');

const [URL_, PAGE_DIR, SHOTS] = process.argv.slice(2);
const PHONE = {width: 393, height: 851, isMobile: true, hasTouch: true};

const open = (viewport, options) => openPage(URL_, viewport, options);

async function frames(page, n = 3) {
  const start = await page.evaluate(() => Module.orvanthFrames.count);
  await page.waitForFunction((s, k) => Module.orvanthFrames.count >= s + k, {timeout: 30000}, start, n);
}

async function until(what, test, limit = 200) {
  for (let i = 0; i < limit; i++) {
    if (await test()) return;
    await sleep(50);
  }
  throw new Failure(what);
}

const rectOf = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
});
// What has the focus, as a selector-like name.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  if (!e || e === document.body) return 'body';
  if (e.matches('canvas.orvanth-window')) return 'canvas';
  return e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') +
      (e.dataset.key ? `[data-key=${e.dataset.key}]` : '') + (e.closest('#orvanth-bar') ? ' in bar' : '') +
      (e.closest('#orvanth-foot') ? ' in foot' : '');
});
const spokenLines = (page) => page.$$eval('#orvanth-text li', (items) => items.map((li) => li.textContent));
const timeIn = (lines) => {
  const line = lines.find((l) => l.startsWith('Zeit in Sekunden: '));
  return line ? Number(line.split(': ')[1]) : null;
};

// --- The keyboard alone -----------------------------------------------------
async function keyboard() {
  const {browser, page} = await open({width: 1280, height: 900});
  try {
    check(await focused(page) === 'canvas', 'the picture does not start with the keys');
    // Tab is never the program's: its window's own listener never hears it.
    await page.$eval('canvas.orvanth-window', (c) => {
      window.tabsHeard = 0;
      c.addEventListener('keydown', (e) => { if (e.key === 'Tab') window.tabsHeard++; });
    });
    const order = [];
    for (let i = 0; i < 40; i++) {
      await press(page, 'Tab');
      const now = await focused(page);
      order.push(now);
      if (now.includes('in foot')) break;
    }
    const firstBar = order.findIndex((f) => f.includes('in bar'));
    const start = order.findIndex((f) => f.includes('[data-key=G]'));
    const help = order.indexOf('button#orvanth-help-open in bar');
    const foot = order.findIndex((f) => f.includes('in foot'));
    check(firstBar === 0, `Tab from the picture went to ${order[0]}, not the control bar`);
    check(start > 0 && help >= 0 && foot > Math.max(start, help),
          `Tab does not go picture, bar, help, foot links: ${order.join(', ')}`);
    const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    check(outline !== 'none', 'the focused foot link shows no focus');
    for (let i = 0; i < 40 && (await focused(page)) !== 'canvas'; i++) {
      await page.keyboard.down('Shift');
      await press(page, 'Tab');
      await page.keyboard.up('Shift');
    }
    check(await focused(page) === 'canvas', 'Shift+Tab from the foot does not come back to the picture');
    check(await page.evaluate(() => window.tabsHeard) === 0, 'the program\'s window heard Tab');
    // A bar button reached by the keyboard shows it and works with Enter.
    await press(page, 'Tab');
    const barOutline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    check(barOutline !== 'none', 'the focused bar button shows no focus');
    // Help from its button, then Escape: the keys are back with the picture.
    await page.focus('#orvanth-help-open');
    await press(page, 'Enter');
    await page.waitForSelector('#orvanth-help[open]', {timeout: 5000});
    await press(page, 'Escape');
    await page.waitForFunction(() => !document.getElementById('orvanth-help').open);
    check(await focused(page) === 'canvas', 'Escape in help did not give the picture the keys');
    check(!(await page.$('#orvanth-ended')), 'the Escape that closed help ended the program');
  } finally {
    await browser.close();
  }
}

// --- A screen reader ---------------------------------------------------------
async function screenReader() {
  const {browser, page} = await open({width: 1280, height: 900});
  try {
    const canvas = await page.$eval('canvas.orvanth-window', (c) => ({
      role: c.getAttribute('role'), name: c.getAttribute('aria-label') || '',
    }));
    check(canvas.role && /ball/.test(canvas.name) && /floor/.test(canvas.name),
          `the picture has role ${canvas.role} and name "${canvas.name}"`);
    const snapshot = await page.accessibility.snapshot({interestingOnly: false});
    const named = [];
    (function walk(node) {
      if (node.name && node.name.startsWith('Orvanth: a ball')) named.push(node.role);
      for (const child of node.children || []) walk(child);
    })(snapshot);
    check(named.length === 1, `the accessibility tree names the picture ${named.length} times`);
    const region = await page.$eval('#orvanth-text', (e) => ({live: e.getAttribute('aria-live'), lang: e.lang}));
    check(region.live === 'polite' && region.lang === 'de', `the text region is ${JSON.stringify(region)}`);
    await until('the live region never held the text display', async () => (await spokenLines(page)).length >= 9);
    const still = await spokenLines(page);
    for (const wanted of ['Zeit in Sekunden: 0.00', 'Zeitlupen-Faktor (F5/F6): 1.00',
                          'Drahtgitter-Modus (F3): aus', 'Material: Gummi', 'Masse in Kilogramm: 4.189']) {
      check(still.includes(wanted), `the live region lacks "${wanted}": ${JSON.stringify(still)}`);
    }
    check(still.every((line) => /^[\x20-\x7e\u00a0-\u00ff]+$/.test(line)),
          `the live region holds other than the drawn text: ${JSON.stringify(still)}`);
    const startButton = '#orvanth-controls button[data-key="G"]';
    const pressed = (selector) => page.$eval(selector, (b) => b.getAttribute('aria-pressed'));
    check(await pressed(startButton) === 'false', 'Start / pause is pressed before the start');

    // Every change of the region, with the time it came.
    await page.$eval('#orvanth-text', (e) => {
      window.spokenAt = [];
      new MutationObserver(() => window.spokenAt.push(performance.now()))
          .observe(e, {subtree: true, childList: true, characterData: true});
    });
    const notice = () => page.$eval('#orvanth-notice', (e) => e.textContent.trim());
    await press(page, 'g');
    await until('the start is not announced', async () => (await notice()) === 'The ball flies.');
    check(await pressed(startButton) === 'true', 'Start / pause does not say it is pressed while the ball flies');
    await until('the live region did not follow the flight', async () => timeIn(await spokenLines(page)) > 0);
    await page.waitForFunction(() => window.spokenAt.length >= 4, {timeout: 30000});
    await press(page, 'g');
    await until('the pause is not announced', async () => (await notice()) === 'Paused.');
    check(await pressed(startButton) === 'false', 'Start / pause is still pressed after the pause');
    // Paused, the region ends at the display's last time.
    await until('the live region does not end at the paused time', async () => {
      const readout = await page.evaluate(() => orvanthPage.program.time);
      return timeIn(await spokenLines(page)) === readout;
    });
    // From the start's change, made at once, to the pause's: a second at least between two.
    const gaps = await page.evaluate(() => window.spokenAt.slice(1, -1).map((t, i) => t - window.spokenAt[i]));
    check(gaps.length >= 3 && gaps.every((gap) => gap >= 990),
          `the live region changed faster than once a second: ${gaps.map(Math.round)}`);

    // The editor and a material: at once, and announced.
    await press(page, 'r');
    await until('entering the editor is not announced', async () => (await notice()).startsWith('Ball editor open'));
    await page.keyboard.press('NumpadMultiply', {delay: 100});
    await until('a new material is not in the live region', async () => (await spokenLines(page)).includes('Material: Alu'));
    await press(page, 'r');
    await until('leaving the editor is not announced', async () => (await notice()).startsWith('Ball editor closed'));

    // Wireframe and the slow-motion factor.
    const wireframe = '#orvanth-controls button[data-key="F3"]';
    await press(page, 'F3');
    await until('Wireframe does not say it is pressed', async () => (await pressed(wireframe)) === 'true');
    await press(page, 'F6');
    await until('the slow-motion factor is not shown',
                async () => /\u00d7\s*2\b/.test(await page.$eval('#orvanth-slow-motion', (e) => e.textContent)));

    // A lost context is said in words.
    await page.evaluate(() => {
      window.lose = document.querySelector('canvas.orvanth-window').getContext('webgl').getExtension('WEBGL_lose_context');
      window.lose.loseContext();
    });
    await until('the lost context is not announced', async () => /graphics away/.test(await notice()));
    await page.evaluate(() => window.lose.restoreContext());
    await until('the picture\'s return is not announced', async () => /back/.test(await notice()));
  } finally {
    await browser.close();
  }
}

// --- A phone --------------------------------------------------------------------
async function phone() {
  const {browser, page} = await open(PHONE);
  try {
    await until('the phone shows no text display as page text',
                () => page.$eval('#orvanth-readout', (e) => getComputedStyle(e).display !== 'none'));
    await frames(page);
    await page.screenshot({path: path.join(SHOTS, 'access-393x851.png')});
    const readout = await page.$$eval('#orvanth-readout li', (items) => items.map((li) => ({
      text: li.textContent, size: parseFloat(getComputedStyle(li).fontSize),
      right: li.getBoundingClientRect().right, scrolls: li.scrollWidth > li.clientWidth,
    })));
    check(readout.length >= 9, `the phone's page text has ${readout.length} lines`);
    check(readout.every((line) => line.size >= 12), `page text under 12 px: ${JSON.stringify(readout)}`);
    check(readout.every((line) => line.right <= PHONE.width + 0.5), 'the page text runs off the screen');
    const spoken = await spokenLines(page);
    check(JSON.stringify(readout.map((l) => l.text)) === JSON.stringify(spoken),
          `the page text ${JSON.stringify(readout.map((l) => l.text))} is not the live region's ${JSON.stringify(spoken)}`);
    // No empty band above or below the picture.
    const view = await rectOf(page, '#orvanth-view');
    const frame = await rectOf(page, '.orvanth-frame');
    const box = await rectOf(page, '#orvanth-readout');
    check(Math.abs(frame.top - view.top) <= 1 && Math.abs(view.bottom - frame.bottom) <= 1 &&
          Math.abs(box.top - view.bottom) <= 1,
          `bands around the picture: view ${JSON.stringify(view)}, window ${JSON.stringify(frame)}, text ${JSON.stringify(box)}`);

    // Help fits, opens at its top, touch first.
    await page.tap('#orvanth-help-open');
    await page.waitForSelector('#orvanth-help[open]', {timeout: 5000});
    await page.screenshot({path: path.join(SHOTS, 'access-help-393x851.png')});
    const help = await rectOf(page, '#orvanth-help');
    const title = await rectOf(page, '#orvanth-help-title');
    const at = await page.$eval('#orvanth-help', (d) => ({
      scroll: d.scrollTop,
      touchFirst: !!(d.querySelector('#orvanth-help-touch-part').compareDocumentPosition(
          d.querySelector('#orvanth-help-keys')) & Node.DOCUMENT_POSITION_FOLLOWING),
      wide: d.scrollWidth > d.clientWidth,
    }));
    check(help.width <= PHONE.width && help.left >= 0 && help.right <= PHONE.width,
          `help is ${help.width} px wide at ${help.left} on a ${PHONE.width} px screen`);
    check(!at.wide, 'help scrolls sideways');
    check(at.scroll === 0 && title.top >= help.top && title.bottom <= help.bottom,
          `help opens scrolled to ${at.scroll}, its heading at ${title.top} (help ${help.top} to ${help.bottom})`);
    check(at.touchFirst, 'help on a touch screen does not put touch first');
  } finally {
    await browser.close();
  }
}

// --- Help at a desk -------------------------------------------------------------
async function helpTop() {
  const {browser, page} = await open({width: 1366, height: 768});
  try {
    await press(page, '?');
    await page.waitForSelector('#orvanth-help[open]', {timeout: 5000});
    const help = await rectOf(page, '#orvanth-help');
    const title = await rectOf(page, '#orvanth-help-title');
    const scroll = await page.$eval('#orvanth-help', (d) => d.scrollTop);
    check(scroll === 0 && title.top >= help.top && title.bottom <= help.bottom,
          `help opens scrolled to ${scroll}`);
    const keysFirst = await page.$eval('#orvanth-help', (d) =>
      !!(d.querySelector('#orvanth-help-keys').compareDocumentPosition(
          d.querySelector('#orvanth-help-touch-part')) & Node.DOCUMENT_POSITION_FOLLOWING));
    check(keysFirst, 'help without a touch screen does not put the keys first');
  } finally {
    await browser.close();
  }
}

// --- The picture drawn for its pixels -------------------------------------------
// At 1366x768 the window is shown smaller than its own 1024 x 768: its
// picture is drawn for as many pixels as it covers, from a whole pixel, and
// the program draws for that size (the scene fills it, the text display is in it).
async function crisp() {
  const {browser, page} = await open({width: 1366, height: 768});
  try {
    await frames(page, 5);
    await page.screenshot({path: path.join(SHOTS, 'access-1366x768.png')});
    const shown = await page.$eval('canvas.orvanth-window', (c) => {
      const r = c.getBoundingClientRect();
      return {buffer: [c.width, c.height], left: r.left, top: r.top, width: r.width, height: r.height,
              scale: orvanthPage.scale};
    });
    check(shown.scale < 1, `the stage is shown at ${shown.scale}, the test wants less than 1`);
    const near = (a, b) => Math.abs(a - b) < 0.02;
    check(near(shown.buffer[0], shown.width) && near(shown.buffer[1], shown.height),
          `the picture's ${shown.buffer.join('x')} pixels are shown on ${shown.width}x${shown.height}`);
    check(near(shown.left, Math.round(shown.left)) && near(shown.top, Math.round(shown.top)),
          `the picture starts between pixels, at ${shown.left}, ${shown.top}`);
    // The text display top right is drawn in the smaller picture: white on black there.
    const r = await rectOf(page, 'canvas.orvanth-window');
    const corner = await page.screenshot({encoding: 'base64', clip: {
      x: r.left + r.width * 0.6, y: r.top, width: r.width * 0.4, height: r.height * 0.1}});
    check(corner.length > 2000, 'nothing is drawn where the text display belongs');
    // The page's own buttons are the same size at any picture size; at its
    // actual size again the picture has its own pixels.
    await page.click('#orvanth-size');
    await frames(page, 3);
    const actual = await page.$eval('canvas.orvanth-window', (c) => [c.width, c.height].join('x'));
    check(actual === '1024x768', `at its actual size the picture is drawn at ${actual}`);
  } finally {
    await browser.close();
  }
}

// --- Without WebGL ------------------------------------------------------------
async function noWebGl() {
  const {browser, page} = await open({width: 1280, height: 900}, {extraArgs: ['--disable-webgl'], answer: null});
  try {
    await press(page, 'n');
    await page.waitForFunction(() => {
      const box = document.querySelector('dialog.orvanth-message-box[open]');
      return box && box.textContent.includes('Error Creating OpenGL Window');
    }, {timeout: 30000});
    // Beside the program's own box, the page says it in words.
    const said = await page.$eval('#orvanth-status', (e) => e.innerText);
    check(/WebGL/.test(said) && /another browser/.test(said) && /hardware acceleration/.test(said),
          `with the box open the page says ${JSON.stringify(said)}`);
    const status = await rectOf(page, '#orvanth-status');
    check(status.height > 0 && status.bottom <= 900, 'the words about WebGL are not in view');
    await press(page, 'Enter');
    await page.waitForSelector('#orvanth-ended', {timeout: 30000});
    const end = await page.$eval('#orvanth-ended', (e) => e.innerText);
    check(/WebGL/.test(end) && /another browser/.test(end), `the end does not name WebGL: ${JSON.stringify(end)}`);
  } finally {
    await browser.close();
  }
}

// --- No site the project does not have ------------------------------------------
async function noHomepage() {
  for (const file of fs.readdirSync(PAGE_DIR)) {
    const text = fs.readFileSync(path.join(PAGE_DIR, file), 'latin1');
    check(!/orvanth\.org/i.test(text), `${file} names orvanth.org`);
  }
  const {browser, page} = await open({width: 1280, height: 900});
  try {
    const foreign = await page.$$eval('a[href]', (as) => as.map((a) => a.href)
        .filter((href) => new URL(href).origin !== location.origin));
    check(foreign.length === 0, `the page links away: ${foreign.join(', ')}`);
  } finally {
    await browser.close();
  }
}

const CASES = [
  ['the keyboard alone: Tab, Shift+Tab, help', keyboard],
  ['a screen reader: role, name, live text, toggles, notices', screenReader],
  ['a phone: the text display as page text, help that fits', phone],
  ['help opens at its top', helpTop],
  ['the picture drawn for the pixels it is shown on', crisp],
  ['without WebGL the page names it', noWebGl],
  ['no link to a site the project does not have', noHomepage],
];

async function main() {
  fs.mkdirSync(SHOTS, {recursive: true});
  const only = process.env.ORVANTH_PAGE_CASE;
  return runCases('page access', CASES, (name) => !only || name.includes(only));
}

main().then((status) => process.exit(status));
