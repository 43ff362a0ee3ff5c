// Runs the Win32 contract suite against the browser layer in Chromium
// (contract.html of the browser build) and is its user: the requests the
// input agent carries out with XTest on X (tests/platform/contract/
// input_agent.py) are carried out here with the browser's own input.
//
//   node contract.js URL        prints the suite's output; exits with its status
'use strict';
const {launch} = require('./chromium');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// X key names as the browser's.
const KEYS = {
  Prior: 'PageUp', Next: 'PageDown', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp',
  Down: 'ArrowDown', KP_Add: 'NumpadAdd', KP_Subtract: 'NumpadSubtract',
  KP_Multiply: 'NumpadMultiply', KP_Divide: 'NumpadDivide', KP_Decimal: 'NumpadDecimal',
  alt: 'Alt', ctrl: 'Control', shift: 'Shift',
};
// The keypad's digits and point: with NumLock on the browser names them by
// what they type, with it off by the key they then are. (Puppeteer's own
// table has only the second.)
const KEYPAD_TYPED = {
  Numpad0: ['0', 96], Numpad1: ['1', 97], Numpad2: ['2', 98], Numpad3: ['3', 99],
  Numpad4: ['4', 100], Numpad5: ['5', 101], Numpad6: ['6', 102], Numpad7: ['7', 103],
  Numpad8: ['8', 104], Numpad9: ['9', 105], NumpadDecimal: ['.', 110],
};
const KEYPAD_CURSOR = {
  Numpad4: ['ArrowLeft', 37], Numpad6: ['ArrowRight', 39], Numpad8: ['ArrowUp', 38],
  Numpad2: ['ArrowDown', 40], Numpad9: ['PageUp', 33], Numpad3: ['PageDown', 34],
  Numpad7: ['Home', 36], Numpad1: ['End', 35], Numpad0: ['Insert', 45], NumpadDecimal: ['Delete', 46],
};

function browserKey(name) {
  const keypad = /^KP_(\d)$/.exec(name);
  return keypad ? 'Numpad' + keypad[1] : (KEYS[name] || name);
}

async function main() {
  const url = process.argv[2];
  const browser = await launch({width: 1024, height: 768});
  const page = (await browser.pages())[0];
  const cdp = await page.target().createCDPSession();
  let numLock = true;
  const repeating = new Map();
  const output = [];

  async function keyEvent(name, down) {
    const key = browserKey(name);
    if (KEYPAD_CURSOR[key]) {
      const [meaning, code] = (numLock ? KEYPAD_TYPED : KEYPAD_CURSOR)[key];
      await cdp.send('Input.dispatchKeyEvent', {
        type: down ? 'rawKeyDown' : 'keyUp', code: key, key: meaning,
        windowsVirtualKeyCode: code, nativeVirtualKeyCode: code, location: 3,
      });
      return;
    }
    if (down) await page.keyboard.down(key); else await page.keyboard.up(key);
  }

  const actions = {
    async key(combination) {
      const names = combination.split('+');
      for (const name of names) { await keyEvent(name, true); await sleep(30); }
      for (const name of names.reverse()) { await keyEvent(name, false); await sleep(30); }
    },
    async keydown(name) {
      await keyEvent(name, true);
      // The keyboard's own repeat: after a delay, further presses while held.
      const start = Date.now();
      const timer = setInterval(() => {
        if (Date.now() - start > 500) keyEvent(name, true).catch(() => {});
      }, 33);
      repeating.set(name, timer);
    },
    async keyup(name) {
      clearInterval(repeating.get(name));
      repeating.delete(name);
      await keyEvent(name, false);
    },
    async move(x, y) { await page.mouse.move(Number(x), Number(y)); },
    async sweep(x0, y0, x1, y1, count) {
      const n = Number(count);
      for (let i = 1; i <= n; i++) {
        await page.mouse.move(Number(x0) + (x1 - x0) * i / n, Number(y0) + (y1 - y0) * i / n);
      }
    },
    async down(button) { await page.mouse.down({button: button === '3' ? 'right' : 'left'}); },
    async up(button) { await page.mouse.up({button: button === '3' ? 'right' : 'left'}); },
    async numlock(state) { numLock = state === 'on'; },
    async close(...title) {
      const point = await page.evaluate((text) => {
        for (const caption of document.querySelectorAll('.orvanth-caption')) {
          if (caption.textContent.replace('\u2715', '') === text) {
            const r = caption.querySelector('.orvanth-close').getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2];
          }
        }
        return null;
      }, title.join(' '));
      if (point) await page.mouse.click(point[0], point[1]);
    },
    async stop() {},
  };

  await page.exposeFunction('orvanthAgentRequest', async (request) => {
    const [verb, ...args] = request.trim().split(/\s+/);
    if (!actions[verb]) throw new Error('no such request: ' + request);
    await actions[verb](...args);
  });
  page.on('console', (m) => {
    const text = m.text();
    if (text.includes('GPU stall due to ReadPixels')) return;
    output.push(text);
    console.log(text);
  });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  await page.goto(url);
  // As long as the suite takes: CTest's TIMEOUT bounds the whole run.
  await page.waitForFunction(() => window.contractDone !== undefined, {timeout: 0, polling: 500});
  const status = await page.evaluate(() => window.contractDone);
  await browser.close();
  return status;
}

main().then((status) => process.exit(status), (error) => {
  console.error('contract.js:', error.message);
  process.exit(1);
});
