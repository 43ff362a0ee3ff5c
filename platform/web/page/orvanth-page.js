// The page around the program: the module's settings, what the page says
// while it loads, the end message with the exit code, how to start again
// and, when something failed, the lines that say what; the stage, fitted
// to the browser's window as a monitor shows a smaller or larger desktop;
// and the text display as page text, shown where the picture draws it too
// small and read out to a screen reader, with the program's state as far as
// its text and the keys it was given tell it.
'use strict';
(function () {
  const status = document.getElementById('orvanth-status');
  const stage = document.getElementById('orvanth-stage');
  const view = document.getElementById('orvanth-view');
  const screen = document.getElementById('orvanth-screen');
  const readout = document.getElementById('orvanth-readout');
  const spoken = document.getElementById('orvanth-text');
  const notice = document.getElementById('orvanth-notice');
  const failures = [];
  let ended = false;
  let noWebGl = false;

  function say(...nodes) {
    status.replaceChildren(...nodes);
    fitStage();
  }

  function paragraph(text, className) {
    const p = document.createElement('p');
    p.textContent = text;
    if (className) p.className = className;
    return p;
  }

  function failureList() {
    if (failures.length === 0) return [];
    const list = document.createElement('pre');
    list.className = 'orvanth-failures';
    list.textContent = failures.join('\n');
    return [paragraph('What went wrong:'), list];
  }

  // Opened from the file, a browser may refuse the program's own parts.
  function servingHint() {
    if (location.protocol !== 'file:') return [];
    return [paragraph('This page was opened from a file. If the browser refused to load the ' +
                      'program from there, serve its folder instead, for example with ' +
                      '"python3 -m http.server 8080" in that folder, and open ' +
                      'http://127.0.0.1:8080/ in the browser.')];
  }

  function startAgainButton() {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Start again';
    button.addEventListener('click', () => location.reload());
    return button;
  }

  // The program's own box says only that its window could not be made.
  function noWebGlHelp() {
    return paragraph('Orvanth draws with WebGL, and this browser gives it none: WebGL is ' +
                     'switched off or not supported here. Open the page in another browser, or ' +
                     'turn on hardware acceleration in this browser\'s settings (it may be called ' +
                     '"Use graphics acceleration when available") and reload the page.',
                     'orvanth-error orvanth-no-webgl');
  }

  function showEnd(exitCode, crash) {
    if (ended) return;
    ended = true;
    const end = document.createElement('div');
    end.id = 'orvanth-ended';
    if (noWebGl) end.append(noWebGlHelp());
    if (crash) {
      end.dataset.exitCode = 'crash';
      end.append(paragraph('Orvanth stopped with an error: ' + crash, 'orvanth-error'),
                 ...servingHint());
    } else {
      end.dataset.exitCode = String(exitCode);
      end.append(paragraph('Orvanth has ended with exit code ' + exitCode + '.'));
    }
    end.append(...failureList(),
               paragraph('To start it again, reload the page or press the button.'),
               startAgainButton());
    say(end);
    document.body.classList.add('orvanth-has-ended');
  }

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      if (!text.startsWith('orvanth: ')) return;
      failures.push(text.slice('orvanth: '.length));
      if (!noWebGl && !ended && /WebGL/.test(text)) {
        noWebGl = true;
        say(noWebGlHelp());
      }
    },
    onDrawnText: (canvasId, text) => followText(canvasId, text),
    // The stage is as large as the windows on it and fitted into the view
    // (fitStage): the program's desktop has no edge a window could pass, and
    // a window keeps the size it asked for on a phone as on a wide screen.
    orvanthScreen: () => null,
    onGlContextLost: () => announce('The browser has taken the graphics away from Orvanth. ' +
                                    'The picture comes back as soon as the browser gives them back.'),
    onGlContextRestored: () => announce('The picture is back.'),
    onRuntimeInitialized: () => say(),
    onProgramEnded: (exitCode) => showEnd(exitCode, null),
    onAbort: (what) => showEnd(null, String(what)),
  };

  if (typeof WebAssembly !== 'object') {
    say(paragraph('Orvanth needs WebAssembly, which this browser does not have.', 'orvanth-error'));
  }
  // A fault in the program surfaces as an error of its script, or, while it
  // waits for the browser, as a promise that failed.
  window.addEventListener('error', (event) => {
    if (!ended && event.filename && event.filename.endsWith('orvanth.js')) {
      showEnd(null, event.message);
    }
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (!ended) showEnd(null, String(event.reason && event.reason.message || event.reason));
  });

  // --- The stage in the window -------------------------------------------
  // The stage stands for the desktop the program's windows are placed on.
  // Fitted, it is scaled with its shape kept to the room the page's other
  // parts leave, and centred; at its actual size (?size=actual, or the
  // button) its pixels are the program's, at the page's top left, and the
  // page scrolls.
  const kEmptyDesktop = {width: 1040, height: 807};
  let actualSize = new URLSearchParams(location.search).get('size') === 'actual';
  let shownScale = 1;

  // The text display's lines are one unit apart, 60 units in front of the
  // eye under a 45 degree field of view: the picture is this many lines high,
  // and one line is the drawn text's size as a CSS font size.
  const kLinesPerPicture = 2 * 60 * Math.tan(Math.PI / 8);
  // Drawn smaller than this (CSS px), the text display is shown as page text too.
  const kSmallestDrawnText = 9;

  // What the shown windows cover, from the stage's top left.
  function desktopSize() {
    let width = 0;
    let height = 0;
    for (const frame of stage.querySelectorAll('.orvanth-frame')) {
      if (frame.style.display === 'none') continue;
      width = Math.max(width, frame.offsetLeft + frame.offsetWidth);
      height = Math.max(height, frame.offsetTop + frame.offsetHeight);
    }
    return width > 0 && height > 0 ? {width, height} : kEmptyDesktop;
  }

  function setStyle(element, name, value) {
    if (element.style[name] !== value) element.style[name] = value;
  }
  // Lengths the browser may write back rounded: only a real change is made,
  // so that the stage's own observer finds nothing to do the next time.
  function setLength(element, name, px) {
    if (Math.abs(parseFloat(element.style[name]) - px) < 0.001) return;
    element.style[name] = px.toFixed(3) + 'px';
  }

  const fitInto = (room, size) => Math.min(room.width / size.width, room.height / size.height);

  // Where the readout goes: nowhere, below the picture (a narrow, tall
  // window) or beside it.
  function placeReadout(place) {
    document.body.classList.toggle('orvanth-readout-below', place === 'below');
    document.body.classList.toggle('orvanth-readout-beside', place === 'beside');
    if (place) showReadout();
  }

  function fitStage() {
    document.body.classList.toggle('orvanth-actual-size', actualSize);
    if (document.fullscreenElement === stage) return;  // the layer places it there
    const size = desktopSize();
    setStyle(stage, 'width', size.width + 'px');
    setStyle(stage, 'height', size.height + 'px');
    const canvas = programCanvas();
    let scale = 1;
    let left = 0;
    let top = 0;
    let place = null;
    if (!actualSize) {
      const room = {width: screen.clientWidth, height: screen.clientHeight};
      scale = fitInto(room, size);
      if (canvas && shownLines.length && madeSize(canvas).height * scale / kLinesPerPicture < kSmallestDrawnText) {
        place = room.width < room.height ? 'below' : 'beside';
      }
      placeReadout(place);
      if (place === 'below') {
        // The picture as wide as it may be, the readout under it taking the
        // rest of the height: no empty bands above and below the picture.
        const wanted = readout.firstElementChild ? readout.firstElementChild.offsetHeight : 0;
        const padding = readout.offsetHeight - readout.clientHeight +
            parseFloat(getComputedStyle(readout).paddingTop) + parseFloat(getComputedStyle(readout).paddingBottom);
        scale = fitInto({width: room.width, height: Math.max(room.height - wanted - padding, 1)}, size);
        setStyle(view, 'flex', `0 0 ${Math.ceil(size.height * scale)}px`);
      } else {
        setStyle(view, 'flex', '');
      }
      const shown = {width: view.clientWidth, height: view.clientHeight};
      if (place === 'beside') scale = fitInto(shown, size);
      if (!(scale > 0)) scale = 1;
      left = (shown.width - size.width * scale) / 2;
      top = (shown.height - size.height * scale) / 2;
    } else {
      placeReadout(null);
      setStyle(view, 'flex', '');
    }
    // Whole pixels for a corner keep the edges crisp: the picture's own
    // corner where its pixels are the screen's, else the stage's.
    const corner = canvas ? drawAtShownSize(canvas, scale) : null;
    const dpr = window.devicePixelRatio || 1;
    if (corner) {
      const at = view.getBoundingClientRect();
      const x = at.left + left + corner.x * scale;
      const y = at.top + top + corner.y * scale;
      left += (Math.round(x * dpr) - x * dpr) / dpr;
      top += (Math.round(y * dpr) - y * dpr) / dpr;
    } else {
      left = Math.round(left);
      top = Math.round(top);
    }
    shownScale = scale;
    setStyle(stage, 'transform', actualSize ? '' : `translate(${left}px, ${top}px) scale(${scale})`);
    if (stage.style.getPropertyValue('--orvanth-scale') !== String(scale)) {
      stage.style.setProperty('--orvanth-scale', String(scale));
    }
  }

  // --- The picture drawn at the size it is shown -----------------------------
  // Shown smaller than its own size, a window's picture is not scaled down by
  // the browser, which blurs and doubles the text display's thin strokes: the
  // program is told a smaller client size, as a window manager resizes a
  // window, and draws its picture for the screen's pixels. Its canvas keeps
  // its place on the stage. Larger than its own size, the browser magnifies
  // the picture, which keeps every stroke.
  // The client size the window was made with: its canvas's first size.
  function madeSize(canvas) {
    if (!canvas.dataset.madeWidth) {
      canvas.dataset.madeWidth = String(canvas.width);
      canvas.dataset.madeHeight = String(canvas.height);
    }
    return {width: Number(canvas.dataset.madeWidth), height: Number(canvas.dataset.madeHeight)};
  }

  // The canvas's corner on the stage when its picture is drawn for the
  // screen; null when it is its own size.
  function drawAtShownSize(canvas, scale) {
    const drawAt = window.Module && Module._orvanth_draw_at;
    if (typeof drawAt !== 'function' || ended) return null;
    const made = madeSize(canvas);
    const dpr = window.devicePixelRatio || 1;
    const number = Number(canvas.id.replace('orvanth-window-', ''));
    const smaller = scale * dpr < 1;
    const width = smaller ? Math.max(1, Math.round(made.width * scale * dpr)) : made.width;
    const height = smaller ? Math.max(1, Math.round(made.height * scale * dpr)) : made.height;
    if (!drawAt(number, width, height)) return null;
    // Exactly that many of the screen's pixels.
    setLength(canvas, 'width', smaller ? width / (scale * dpr) : made.width);
    setLength(canvas, 'height', smaller ? height / (scale * dpr) : made.height);
    if (!smaller) return null;
    return {x: canvas.parentElement.offsetLeft + canvas.offsetLeft,
            y: canvas.parentElement.offsetTop + canvas.offsetTop};
  }

  // The program's windows come and go and the layer places them; the
  // picture's text display is German, and the picture is the program itself
  // for a screen reader: it takes the keys.
  new MutationObserver((changes) => {
    for (const change of changes) {
      for (const node of change.addedNodes) {
        if (node.querySelectorAll) {
          for (const canvas of node.querySelectorAll('canvas.orvanth-window')) {
            canvas.lang = 'de';
            madeSize(canvas);
            canvas.setAttribute('role', 'application');
            canvas.setAttribute('aria-label', 'Orvanth: a ball in 3D that flies under gravity ' +
                                'and bounces on a floor grid');
            canvas.setAttribute('aria-describedby', 'orvanth-picture-keys orvanth-text');
          }
        }
      }
    }
    fitStage();
  }).observe(stage, {childList: true, subtree: true, attributes: true, attributeFilter: ['style']});
  new ResizeObserver(() => fitStage()).observe(screen);
  window.addEventListener('resize', fitStage);
  document.addEventListener('fullscreenchange', fitStage);

  // The program's window that takes the keys: the latest one shown.
  function programCanvas() {
    const shown = [...stage.querySelectorAll('canvas.orvanth-window')]
        .filter((canvas) => canvas.parentElement.style.display !== 'none');
    return shown.length ? shown[shown.length - 1] : null;
  }

  // --- The text display as page text ---------------------------------------
  // The program's own strings as its latest frame drew them, one line a row
  // of the display. The readout shows every change; the live region, which a
  // screen reader reads out, follows at most once a second while the ball
  // flies, and at once when the user starts or pauses it, opens or closes
  // the editor or changes the material.
  const kSpokenEveryMs = 1000;
  // After one of those keys, the frames in which the program shows its effect.
  const kFramesToShowAKey = 3;
  let shownLines = [];
  let spokenLines = [];
  let spokenAt = -Infinity;
  let spokenTimer = null;
  let urgentUntilFrame = -1;

  const frameCount = () => (window.Module && Module.orvanthFrames ? Module.orvanthFrames.count : 0);

  // The lines of `lines` into `list`, changing only the items that changed.
  function writeLines(list, lines) {
    while (list.children.length > lines.length) list.lastElementChild.remove();
    while (list.children.length < lines.length) list.appendChild(document.createElement('li'));
    lines.forEach((line, i) => {
      if (list.children[i].textContent !== line) list.children[i].textContent = line;
    });
  }

  function listIn(element) {
    let list = element.firstElementChild;
    if (!list) {
      list = document.createElement('ul');
      element.appendChild(list);
    }
    return list;
  }

  function showReadout() { writeLines(listIn(readout), shownLines); }

  function speak() {
    clearTimeout(spokenTimer);
    spokenTimer = null;
    spokenAt = performance.now();
    spokenLines = shownLines;
    writeLines(listIn(spoken), spokenLines);
  }

  const materialOf = (lines) => lines.find((line) => line.startsWith('Material:'));

  function followText(canvasId, text) {
    const urgent = frameCount() <= urgentUntilFrame;
    const had = shownLines.length;
    shownLines = text === '' ? [] : text.split('\n');
    readProgram(shownLines);
    if (document.body.classList.contains('orvanth-readout-below') ||
        document.body.classList.contains('orvanth-readout-beside')) {
      showReadout();
    }
    if (!had) fitStage();  // the readout may now be wanted
    if (urgent || materialOf(shownLines) !== materialOf(spokenLines)) {
      // The first frame after the key shows what it did; the next ones are
      // the flight's again.
      urgentUntilFrame = -1;
      speak();
    } else if (spokenTimer === null) {
      spokenTimer = setTimeout(speak, Math.max(0, spokenAt + kSpokenEveryMs - performance.now()));
    }
  }

  // A notice of the page, read out once.
  function announce(text) {
    // The same words again are news again.
    notice.textContent = notice.textContent === text ? text + '\u00a0' : text;
  }

  // --- What the program is doing ---------------------------------------------
  // The text display tells the wireframe state, the slow-motion factor and
  // the material, and, while the time goes on, that the ball flies. Whether
  // it is paused or in the editor it does not tell: the page follows the
  // keys that reach the program's window (G starts and pauses, R opens and
  // closes the editor and pauses), and takes the time's course as the
  // truth where it says more.
  const program = {running: false, editing: false, wireframe: false, slowMotion: 1, time: null};

  function tellProgram() {
    document.dispatchEvent(new CustomEvent('orvanth-program', {detail: {...program}}));
  }

  function readProgram(lines) {
    const before = JSON.stringify(program);
    for (const line of lines) {
      let m;
      if ((m = /^Zeit in Sekunden: (-?[0-9.]+)$/.exec(line))) {
        const time = Number(m[1]);
        if (program.time !== null && time !== program.time) {
          // Time runs only while the ball flies, and stands at 0 in the editor.
          if (time > 0) {
            program.running = true;
            program.editing = false;
          } else if (time === 0) {
            program.editing = true;
          }
        }
        program.time = time;
      } else if ((m = /^Zeitlupen-Faktor \(F5\/F6\): ([0-9.]+)$/.exec(line))) {
        program.slowMotion = Number(m[1]);
      } else if (line.startsWith('Drahtgitter-Modus (F3): ')) {
        program.wireframe = line.endsWith(': an');
      }
    }
    if (JSON.stringify(program) !== before) tellProgram();
  }

  // A key as the program's window gets it: the layout's letter, or the key's
  // place for the keypad's operators.
  function keyOf(event) {
    if (event.code === 'NumpadDivide' || event.code === 'NumpadMultiply') return event.code;
    return event.key.length === 1 ? event.key.toUpperCase() : event.key;
  }
  stage.addEventListener('keydown', (event) => {
    if (!event.target.matches('canvas.orvanth-window') || event.repeat) return;
    // Alt makes a system key, which is not the command.
    if (event.altKey && !event.ctrlKey) return;
    const key = keyOf(event);
    if (!['G', 'R', 'NumpadDivide', 'NumpadMultiply'].includes(key)) return;
    urgentUntilFrame = frameCount() + kFramesToShowAKey;
    if (key === 'G') {
      program.running = !program.running;
      announce(program.running ? (program.editing ? 'Started; the editor holds the ball at its start.'
                                                  : 'The ball flies.')
                               : 'Paused.');
    } else if (key === 'R') {
      program.editing = !program.editing;
      program.running = false;
      announce(program.editing ? 'Ball editor open; paused.' : 'Ball editor closed; paused.');
    } else {
      return;
    }
    tellProgram();
  }, true);

  window.orvanthPage = {
    programCanvas,
    fitStage,
    get actualSize() { return actualSize; },
    set actualSize(value) { actualSize = !!value; fitStage(); },
    get scale() { return shownScale; },
    get ended() { return ended; },
    get program() { return {...program}; },
  };
  fitStage();
})();
