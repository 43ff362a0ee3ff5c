// Sharing a start and replaying a run on the page, in headless Chromium: a
// run recorded on the desktop replayed from ?replay= to the desktop's own
// line (the check across builds), damaged runs refused in one line, the
// start state from the address (applied, or refused with the defaults kept),
// "Copy link" to an address that starts the same state, and "Save run" to a
// file that replays to "same as recorded".
//
//   node page_share.js URL PAGE_DIR OUT_DIR      ends with "N passed, N failed"
'use strict';
const fs = require('fs');
const path = require('path');
const {launch} = require('./chromium');
const {check, runCases} = require('./page_cases');

const ROOT = path.resolve(__dirname, '..', '..');
const press = (page, key) => page.keyboard.press(key, {delay: 100});
const [URL_, , OUT] = process.argv.slice(2);
const RUN = fs.readFileSync(path.join(ROOT, 'tests/e2e/runs/editor_drag.run'), 'latin1');
// What the Linux build and the Windows build print for it.
const RUN_LINE = 'replay: 353 frames, state 2a04d2daba8ee80d, same as recorded';
const BLEI = 'position=-10,0,3&velocity=2,0,8&radius=0.5&material=Blei&slow=4';


// A browser whose server holds, besides the page, the runs of `runs` (name:
// text), as files beside the page.
async function browserWith(runs = {}) {
  const browser = await launch({width: 1280, height: 900});
  const page = (await browser.pages())[0];
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    // Beside the page: relative to the page's folder, wherever the server
    // has it.
    const pathname = new URL(request.url()).pathname;
    const folder = new URL(URL_).pathname.replace(/[^/]*$/, '');
    const name = pathname.startsWith(folder) ? pathname.slice(folder.length) : '';
    if (Object.prototype.hasOwnProperty.call(runs, name)) {
      request.respond({status: 200, contentType: 'text/plain', body: runs[name]});
    } else {
      request.continue();
    }
  });
  return {browser, page};
}

// The page at `suffix` after the address, the start-up question answered No.
async function start(page, suffix = '') {
  // A load of its own, even where only the part after # differs.
  await page.goto('about:blank');
  await page.goto(URL_ + suffix);
  await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
  await press(page, 'n');
  await page.waitForFunction(() => Module.orvanthFrames && Module.orvanthFrames.count > 2,
                             {timeout: 30000});
}

async function frames(page, n = 3) {
  const first = await page.evaluate(() => Module.orvanthFrames.count);
  await page.waitForFunction((s, k) => Module.orvanthFrames.count >= s + k, {timeout: 30000}, first, n);
}

// The text display's lines once it holds `wanted` (all of them), or what it
// held when it gave up.
async function textWith(page, wanted) {
  try {
    await page.waitForFunction((w) => {
      const lines = [...document.querySelectorAll('#orvanth-text li')].map((li) => li.textContent);
      return w.every((line) => lines.includes(line));
    }, {timeout: 15000}, wanted);
  } catch (error) { /* said below */ }
  return page.$$eval('#orvanth-text li', (items) => items.map((li) => li.textContent));
}

const statusText = (page) => page.$eval('#orvanth-status', (e) => e.innerText);
async function statusWith(page, pattern, timeout = 60000) {
  try {
    await page.waitForFunction((source) => new RegExp(source).test(
        document.getElementById('orvanth-status').innerText), {timeout}, pattern.source);
  } catch (error) { /* said by the caller */ }
  return statusText(page);
}

// --- Replays --------------------------------------------------------------
async function replayAcrossBuilds() {
  const {browser, page} = await browserWith({'editor_drag.run': RUN});
  try {
    await page.goto(URL_ + '?replay=editor_drag.run');
    const said = await statusWith(page, /replay: /);
    check(said.split('\n').includes(RUN_LINE), `the page says ${JSON.stringify(said)}, not "${RUN_LINE}"`);
    check(!(await page.$('dialog.orvanth-message-box')), 'the replay asked the start-up question');
    const code = await page.$eval('#orvanth-ended', (e) => e.dataset.exitCode);
    check(code === '0', `the replay ended with exit code ${code}`);
  } finally {
    await browser.close();
  }
}

// Damaged runs: the one line the desktop writes, naming the file and the line.
const DAMAGED = [
  ['cut.run', RUN.slice(0, Math.floor(RUN.length / 2)), /^cut\.run:\d+: cut short/],
  ['garbage.run', RUN.replace('\nf 71 ', '\nx 71 '), /^garbage\.run:6: not a record of a run: "x 71 /],
  ['future.run', RUN.replace('orvanth-run 1', 'orvanth-run 2'), /^future\.run:1: format version 2/],
];

async function damagedRuns() {
  const {browser, page} = await browserWith(Object.fromEntries(DAMAGED.map(([name, text]) => [name, text])));
  try {
    for (const [name, , wanted] of DAMAGED) {
      await page.goto(URL_ + '?replay=' + name);
      await page.waitForSelector('#orvanth-ended', {timeout: 30000});
      const end = await page.$eval('#orvanth-ended', (e) => ({code: e.dataset.exitCode, text: e.innerText}));
      const lines = end.text.split('\n').filter((line) => wanted.test(line));
      check(end.code === '2' && lines.length === 1,
            `${name}: exit code ${end.code}, the page says ${JSON.stringify(end.text)}`);
      check(!(await page.$('canvas.orvanth-window')), `${name}: a window opened`);
    }
    // A run that is not there: said, and the program runs as if none was named.
    await page.goto(URL_ + '?replay=missing.run');
    await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
    const said = await statusText(page);
    check(/missing\.run could not be fetched: the server answered 404/.test(said),
          `a run not there: the page says ${JSON.stringify(said)}`);
  } finally {
    await browser.close();
  }
}

// --- The start state from the address ------------------------------------------
async function startFromAddress() {
  const {browser, page} = await browserWith();
  try {
    await start(page, '#' + BLEI);
    const wanted = ['Position:(-10.00, 0.00, 3.00)', 'Beschleunigung:(2.00, 0.00, 8.00)',
                    'Radius in Meter: 0.50', 'Material: Blei', 'Masse in Kilogramm: 5969.026',
                    'Zeitlupen-Faktor (F5/F6): 4.00'];
    const lines = await textWith(page, wanted);
    for (const line of wanted) check(lines.includes(line), `the text display lacks "${line}": ${JSON.stringify(lines)}`);
  } finally {
    await browser.close();
  }
}

const REFUSED = [
  ['radius=-1', /radius: a number from 0\.01 to 2 is allowed/],
  ['material=Gold', /material: Gummi, Alu, Blei, Platin, Kork or Holz is allowed/],
  ['speed=3', /speed: unknown field/],
];

async function refusedStart() {
  const {browser, page} = await browserWith();
  try {
    for (const [hash, wanted] of REFUSED) {
      await start(page, '#' + hash);
      const said = await statusText(page);
      check(wanted.test(said) && /defaults/.test(said), `#${hash}: the page says ${JSON.stringify(said)}`);
      const defaults = ['Position:(-20.00, 0.00, 1.10)', 'Radius in Meter: 0.10', 'Material: Gummi',
                        'Masse in Kilogramm: 4.189', 'Zeitlupen-Faktor (F5/F6): 1.00'];
      const lines = await textWith(page, defaults);
      for (const line of defaults) check(lines.includes(line), `#${hash}: the text display lacks "${line}"`);
      check(!(await page.$('#orvanth-ended')), `#${hash}: the program ended`);
    }
  } finally {
    await browser.close();
  }
}

// --- Copy link ----------------------------------------------------------------------
async function copyLink() {
  const {browser, page} = await browserWith();
  try {
    await browser.defaultBrowserContext().overridePermissions(new URL(URL_).origin,
                                                              ['clipboard-read', 'clipboard-sanitized-write']);
    await start(page, '?size=actual');
    // The editor: the start position moved right and up, the next material,
    // slower.
    await press(page, 'r');
    for (const key of ['ArrowRight', 'PageUp']) {
      await page.keyboard.down(key);
      await frames(page, 5);
      await page.keyboard.up(key);
    }
    await press(page, 'NumpadMultiply');
    await press(page, 'F6');
    await frames(page, 3);
    const before = await page.evaluate(() => Module.UTF8ToString(Module._orvanth_start_text()));
    await page.click('#orvanth-copy-link');
    await page.waitForSelector('#orvanth-share-link', {timeout: 5000});
    const shown = await page.$eval('#orvanth-share-link', (e) => e.value);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check(copied === shown, `the clipboard holds ${copied}, the page shows ${shown}`);
    const link = new URL(copied);
    check(link.search === '?size=actual' && /material=Alu/.test(link.hash) && /slow=2/.test(link.hash) &&
          /position=/.test(link.hash), `the link is ${copied}`);
    const shownState = ['Position:', 'Beschleunigung:', 'Radius in Meter:', 'Material:', 'Masse in Kilogramm:',
                        'Zeitlupen-Faktor'];
    const pick = (lines) => lines.filter((line) => shownState.some((s) => line.startsWith(s)));
    // The text display follows at most once a second: the lines of a frame
    // after the last key.
    const here = pick(await textWith(page, ['Material: Alu', 'Zeitlupen-Faktor (F5/F6): 2.00']));

    const other = await browser.newPage();
    try {
      await start(other, copied.slice(URL_.length));
      const there = pick(await textWith(other, here));
      check(JSON.stringify(there) === JSON.stringify(here),
            `the link shows ${JSON.stringify(there)}, the page had ${JSON.stringify(here)}`);
      const after = await other.evaluate(() => Module.UTF8ToString(Module._orvanth_start_text()));
      check(after === before, `the link starts from "${after}", the page had "${before}"`);
    } finally {
      await other.close();
    }
  } finally {
    await browser.close();
  }
}

// --- Save run ------------------------------------------------------------------------
async function downloaded(page, dir, button) {
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(dir, {recursive: true});
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
  const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed' || event.state === 'canceled') resolve(event.state);
  }));
  await page.click(button);
  check(await done === 'completed', 'the download did not complete');
  const files = fs.readdirSync(dir);
  check(files.length === 1 && /^orvanth-.*\.run$/.test(files[0]), `the download gave ${files.join(', ')}`);
  return path.join(dir, files[0]);
}

// The end line of a run file, checked against its frames.
function endOf(file) {
  const lines = fs.readFileSync(file, 'latin1').split('\n');
  check(lines.pop() === '' && lines[0] === 'orvanth-run 1' && lines[1] === 'answer no',
        `${file} begins ${JSON.stringify(lines.slice(0, 2))}`);
  const end = /^end (\d+) ([0-9a-f]{16})$/.exec(lines[lines.length - 1]);
  const frames = lines.filter((line) => line.startsWith('f ')).length;
  check(end && Number(end[1]) === frames && frames > 0, `${file} ends ${lines[lines.length - 1]} after ${frames} frames`);
  return {frames, digest: end[2], lines};
}

async function replayedOnPage(page, file) {
  const {frames, digest} = endOf(file);
  await page.goto(URL_);
  await page.waitForSelector('dialog.orvanth-message-box[open]', {timeout: 30000});
  const input = await page.$('#orvanth-run-file');
  await Promise.all([page.waitForNavigation(), input.uploadFile(file)]);
  const wanted = `replay: ${frames} frames, state ${digest}, same as recorded`;
  const said = await statusWith(page, /replay: /);
  check(said.split('\n').includes(wanted), `${path.basename(file)} replays to ${JSON.stringify(said)}, not "${wanted}"`);
}

async function saveRun() {
  const {browser, page} = await browserWith();
  try {
    await start(page);
    await press(page, 'g');
    const canvas = await page.$('canvas.orvanth-window');
    const box = await canvas.boundingBox();
    await page.mouse.move(box.x + 400, box.y + 300);
    await page.mouse.down();
    for (let i = 1; i <= 8; i++) {
      await page.mouse.move(box.x + 400 + 12 * i, box.y + 300 + 6 * i);
      await frames(page, 1);
    }
    await page.mouse.up();
    await frames(page, 5);
    // While the run goes on, and once Escape has ended it.
    const going = await downloaded(page, path.join(OUT, 'going'), '#orvanth-save-run');
    await press(page, 'Escape');
    await page.waitForSelector('#orvanth-save-ended', {timeout: 30000});
    const ended = await downloaded(page, path.join(OUT, 'ended'), '#orvanth-save-ended');
    const whole = endOf(ended);
    check(whole.lines[whole.lines.length - 2] === 'q', `the ended run's last record is ${whole.lines[whole.lines.length - 2]}`);
    const part = endOf(going);
    check(part.frames < whole.frames && whole.lines.slice(0, part.lines.length - 1).join('\n') ===
          part.lines.slice(0, -1).join('\n'), 'the run saved while it went is not the start of the ended one');
    await replayedOnPage(page, going);
    await replayedOnPage(page, ended);
  } finally {
    await browser.close();
  }
}

const CASES = [
  ['?replay= gives the line of the Linux and the Windows build', replayAcrossBuilds],
  ['damaged runs: one line naming the file and the line, no window', damagedRuns],
  ['the start state after # in the address', startFromAddress],
  ['a refused start state: named on the page, the defaults kept', refusedStart],
  ['Copy link: an address that starts the same state', copyLink],
  ['Save run: a file that replays to "same as recorded"', saveRun],
];

async function main() {
  fs.mkdirSync(OUT, {recursive: true});
  const only = process.env.ORVANTH_PAGE_CASE;
  return runCases('page share', CASES, (name) => !only || name.includes(only));
}

main().then((status) => process.exit(status));
