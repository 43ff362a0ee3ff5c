// The browser end of the end-to-end driver (tests/e2e/drive.py, launcher
// "browser"): Chromium with the page, worked as a user works it, one request
// a line on standard input, one JSON answer a line on standard output.
//
//   node browser_agent.js URL WIDTHxHEIGHT [refuse-fullscreen]
//
// The browser's window is the screen the scenario asks for, and the page
// shows the program's desktop at its actual size from the window's top left,
// so that a point of the screen is a point of that desktop; with
// refuse-fullscreen the page runs in a frame that may not go fullscreen, as a
// screen without the program's mode refuses it. Requests:
//   {"op": "state"}                 windows, message box, fullscreen, end message
//   {"op": "key", "name": N, "ms": T, "frames": F}   key down for T ms and F of the
//                                   program's frames (a puppeteer key name; F: 2 if not given)
//   {"op": "keydown"|"keyup", "name": N}
//   {"op": "mouse", "action": "move"|"down"|"up", "at": [x, y], "button": "left"|"right"}
//   {"op": "drag", "from": [x, y], "to": [x, y], "steps": N, "button": "left"|"right"}
//   {"op": "click", "at": [x, y]}
//   {"op": "screenshot", "path": P}  the whole screen as PNG
//   {"op": "stop"}
'use strict';
const readline = require('readline');
const {launch} = require('./chromium');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The program looks at its keys and buttons once a frame: a key or button
// is let go only once two of its frames have seen it down (one may have been
// under way already), however long a busy machine takes for them; unless
// the program draws none meanwhile (no window yet, a message box open, ended).
function programFrames() {
  const frame = document.querySelector('iframe');
  const view = frame ? frame.contentWindow : window;
  const doc = view && view.document;
  if (!doc || doc.querySelector('dialog.orvanth-message-box[open]') || doc.getElementById('orvanth-ended')) {
    return null;
  }
  return view.Module && view.Module.orvanthFrames ? view.Module.orvanthFrames.count : null;
}
async function heldUntilSeen(page, from, frames = 2) {
  const deadline = Date.now() + 60000;
  for (let count = from; count !== null && count < from + frames; count = await page.evaluate(programFrames)) {
    if (Date.now() > deadline) throw new Error(`the program drew no frame in a minute (${count - from} of ${frames})`);
    await sleep(10);
  }
}

// What the page shows, in screen coordinates.
function pageState() {
  const frame = document.querySelector('iframe');
  const doc = frame ? frame.contentDocument : document;
  const offset = frame ? frame.getBoundingClientRect() : {left: 0, top: 0};
  if (!doc) return {windows: [], box: null, ended: null, fullscreen: false};
  const windows = [...doc.querySelectorAll('canvas.orvanth-window')].map((canvas) => {
    const r = canvas.getBoundingClientRect();
    const frameElement = canvas.parentElement;
    const outer = frameElement.getBoundingClientRect();
    return {
      id: canvas.id,
      title: doc.title,
      shown: frameElement.style.display !== 'none',
      client: [Math.round(r.left + offset.left), Math.round(r.top + offset.top),
               Math.round(r.width), Math.round(r.height)],
      outer: [Math.round(outer.left + offset.left), Math.round(outer.top + offset.top),
              Math.round(outer.width), Math.round(outer.height)],
      caption: !!frameElement.querySelector('.orvanth-caption'),
    };
  });
  const dialog = doc.querySelector('dialog.orvanth-message-box[open]');
  const box = dialog && {
    caption: dialog.querySelector('.orvanth-message-caption').textContent,
    text: dialog.querySelector('.orvanth-message-text').textContent,
    buttons: [...dialog.querySelectorAll('button')].map((b) => b.textContent),
    icons: dialog.querySelectorAll('.orvanth-message-icon').length,
  };
  const end = doc.getElementById('orvanth-ended');
  const closeButton = doc.querySelector('.orvanth-close');
  let close = null;
  if (closeButton) {
    const r = closeButton.getBoundingClientRect();
    close = [Math.round(r.left + offset.left + r.width / 2), Math.round(r.top + offset.top + r.height / 2)];
  }
  return {
    windows,
    box,
    ended: end ? end.dataset.exitCode : null,
    endText: end ? end.innerText : null,
    fullscreen: !!doc.fullscreenElement,
    close,
  };
}

async function main() {
  const [pageUrl, screen, refuse] = process.argv.slice(2);
  const url = new URL('?size=actual', pageUrl).href;
  const [width, height] = screen.split('x').map(Number);
  const browser = await launch({width, height});
  const page = (await browser.pages())[0] || (await browser.newPage());
  const log = [];
  // SwiftShader's note on every screenshot is no news.
  page.on('console', (m) => {
    if (!m.text().includes('GPU stall due to ReadPixels')) log.push(`console.${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  if (refuse === 'refuse-fullscreen') {
    // A host page that embeds Orvanth without letting it go fullscreen; it
    // is loaded over a plain file of the same site, so that the frame is of
    // the host's origin and can be looked into.
    await page.goto(new URL('orvanth.css', url).href);
    await page.setContent(
        `<body style="margin:0"><iframe src="${url}" allow="fullscreen 'none'" style="border:0;width:100vw;height:100vh"></iframe></body>`);
  } else {
    await page.goto(url);
  }
  const mouse = page.mouse;
  const answer = (value) => process.stdout.write(JSON.stringify(value) + '\n');
  const lines = readline.createInterface({input: process.stdin});
  for await (const line of lines) {
    let request;
    try {
      request = JSON.parse(line);
    } catch (error) {
      answer({error: 'not JSON: ' + line});
      continue;
    }
    try {
      switch (request.op) {
        case 'state': answer(await page.evaluate(pageState)); break;
        case 'key': {
          await page.keyboard.down(request.name);
          const from = await page.evaluate(programFrames);
          await sleep(request.ms || 150);
          await heldUntilSeen(page, from, Math.max(2, request.frames || 0));
          await page.keyboard.up(request.name);
          answer({ok: true});
          break;
        }
        // A key or button held until the driver has seen the program act on it.
        case 'keydown': await page.keyboard.down(request.name); answer({ok: true}); break;
        case 'keyup': await page.keyboard.up(request.name); answer({ok: true}); break;
        case 'mouse': {
          await mouse.move(request.at[0], request.at[1]);
          if (request.action === 'down') await mouse.down({button: request.button || 'left'});
          if (request.action === 'up') await mouse.up({button: request.button || 'left'});
          answer({ok: true});
          break;
        }
        case 'drag': {
          const button = request.button || 'left';
          await mouse.move(request.from[0], request.from[1]);
          // Pressed where the drag begins and let go where it ends, each as
          // frames see it.
          await mouse.down({button});
          await heldUntilSeen(page, await page.evaluate(programFrames));
          const steps = request.steps || 20;
          for (let i = 1; i <= steps; i++) {
            const t = i / steps;
            await mouse.move(request.from[0] + (request.to[0] - request.from[0]) * t,
                             request.from[1] + (request.to[1] - request.from[1]) * t);
            await sleep(16);
          }
          const end = await page.evaluate(programFrames);
          await sleep(100);
          await heldUntilSeen(page, end);
          await mouse.up({button});
          answer({ok: true});
          break;
        }
        case 'click':
          await mouse.click(request.at[0], request.at[1]);
          answer({ok: true});
          break;
        case 'screenshot':
          await page.screenshot({path: request.path});
          answer({ok: true});
          break;
        case 'log': answer({log}); break;
        case 'stop':
          answer({ok: true, log});
          await browser.close();
          process.exit(0);
          break;
        default: answer({error: 'unknown request ' + request.op});
      }
    } catch (error) {
      answer({error: String(error && error.message || error)});
    }
  }
  await browser.close();
}

main().catch((error) => {
  process.stdout.write(JSON.stringify({error: String(error.message || error)}) + '\n');
  process.exit(1);
});
