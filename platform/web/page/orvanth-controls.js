// The page's ways into the program besides a keyboard and a mouse, and what
// keeps those two working: the control bar, which sends the keys a keyboard
// would; a finger on the picture as the mouse's buttons; the help panel; the
// keyboard focus, which stays the program's unless a control of the page is
// in use, and Tab, which is never the program's but the page's way from the
// picture to the bar and back; the bar's toggles, which say the program's
// state; and Escape in fullscreen, which the browser also wants.
'use strict';
(function () {
  const page = window.orvanthPage;
  const stage = document.getElementById('orvanth-stage');
  const help = document.getElementById('orvanth-help');
  const bar = document.getElementById('orvanth-bar');
  const controls = document.getElementById('orvanth-controls');

  // What the page itself sends to the program; its own listeners let it pass.
  const sent = new WeakSet();

  // The keys of the bar, as a keyboard reports them (key, code).
  const KEYS = {
    G: ['g', 'KeyG'], R: ['r', 'KeyR'], A: ['a', 'KeyA'], Escape: ['Escape', 'Escape'],
    F1: ['F1', 'F1'], F3: ['F3', 'F3'], F5: ['F5', 'F5'], F6: ['F6', 'F6'],
    ArrowLeft: ['ArrowLeft', 'ArrowLeft'], ArrowRight: ['ArrowRight', 'ArrowRight'],
    ArrowUp: ['ArrowUp', 'ArrowUp'], ArrowDown: ['ArrowDown', 'ArrowDown'],
    PageUp: ['PageUp', 'PageUp'], PageDown: ['PageDown', 'PageDown'],
    NumpadAdd: ['+', 'NumpadAdd'], NumpadSubtract: ['-', 'NumpadSubtract'],
    NumpadDivide: ['/', 'NumpadDivide'], NumpadMultiply: ['*', 'NumpadMultiply'],
  };

  function dispatch(target, event) {
    sent.add(event);
    target.dispatchEvent(event);
    return event;
  }

  function sendKey(type, name, canvas) {
    const [key, code] = KEYS[name];
    const location = code.startsWith('Numpad') ? KeyboardEvent.DOM_KEY_LOCATION_NUMPAD : 0;
    return dispatch(canvas, new KeyboardEvent(type, {key, code, location, bubbles: true,
                                                     cancelable: true, composed: true}));
  }

  // The program looks at its keys and buttons once a frame: what the page
  // presses stays down until frames have seen it (one would do; two leave
  // room for the frame that was running when it went down).
  const kFramesHeld = 2;
  function frameCount() {
    const frames = window.Module && window.Module.orvanthFrames;
    return frames ? frames.count : 0;
  }
  function afterFrames(start, then) {
    const look = () => {
      if (frameCount() - start >= kFramesHeld || page.ended) then();
      else requestAnimationFrame(look);
    };
    look();
  }

  // A key held down now; the function it returns lets it go.
  function holdKey(name) {
    const canvas = page.programCanvas();
    if (!canvas) return () => {};
    sendKey('keydown', name, canvas);
    const start = frameCount();
    let released = false;
    return () => {
      if (released) return;
      released = true;
      // A window rebuilt in the meantime starts with every key up.
      afterFrames(start, () => { if (canvas.isConnected) sendKey('keyup', name, canvas); });
    };
  }
  const pressKey = (name) => holdKey(name)();

  // --- The control bar -----------------------------------------------------
  // A press command goes down and up again; a held one (the editor's moves
  // and the radius) stays down while the button is held. Pressing a button
  // leaves the keyboard focus where it was, with the program.
  for (const button of controls.querySelectorAll('button[data-key]')) {
    const name = button.dataset.key;
    const held = 'held' in button.dataset;
    let release = null;
    const letGo = () => {
      if (!release) return;
      release();
      release = null;
      button.classList.remove('orvanth-pressed');
    };
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      letGo();
      release = holdKey(name);
      button.classList.add('orvanth-pressed');
      if (held) button.setPointerCapture(event.pointerId); else letGo();
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(type, letGo);
    }
    // From the keyboard (Tab to the button, then Enter or Space) every
    // button is one press.
    button.addEventListener('click', (event) => { if (event.detail === 0) pressKey(name); });
  }
  bar.addEventListener('mousedown', (event) => event.preventDefault());
  // A button the keyboard had reached is done with once the pointer is used.
  bar.addEventListener('pointerdown', () => {
    if (bar.contains(document.activeElement)) focusProgram();
  });
  bar.addEventListener('contextmenu', (event) => event.preventDefault());

  function remembered(name, fallback) {
    try { return localStorage.getItem('orvanth.' + name) || fallback; } catch (error) { return fallback; }
  }
  function remember(name, value) {
    try { localStorage.setItem('orvanth.' + name, value); } catch (error) { /* not kept, then */ }
  }

  const fold = document.getElementById('orvanth-fold');
  function setFolded(folded) {
    controls.hidden = folded;
    fold.setAttribute('aria-expanded', String(!folded));
    fold.textContent = folded ? 'Show controls' : 'Hide controls';
    remember('controls', folded ? 'folded' : 'shown');
    page.fitStage();
  }
  fold.addEventListener('click', () => setFolded(!controls.hidden));
  setFolded(remembered('controls', 'shown') === 'folded');

  // The toggles say what the program is doing, the slow-motion factor is shown.
  const startButton = controls.querySelector('button[data-key="G"]');
  const wireframeButton = controls.querySelector('button[data-key="F3"]');
  const slowMotion = document.getElementById('orvanth-slow-motion');
  // The program's clock changes this every frame while the ball flies: only
  // what changed is written, so that the page's style stays as it was.
  const setPressed = (button, on) => {
    if (button.getAttribute('aria-pressed') !== String(on)) button.setAttribute('aria-pressed', String(on));
  };
  document.addEventListener('orvanth-program', (event) => {
    const program = event.detail;
    setPressed(startButton, program.running);
    setPressed(wireframeButton, program.wireframe);
    const text = 'Slow motion \u00d7' + program.slowMotion;
    if (slowMotion.textContent !== text) slowMotion.textContent = text;
  });

  const sizeButton = document.getElementById('orvanth-size');
  function showSize() { sizeButton.setAttribute('aria-pressed', String(page.actualSize)); }
  sizeButton.addEventListener('click', () => { page.actualSize = !page.actualSize; showSize(); });
  showSize();

  // --- Help --------------------------------------------------------------
  // It opens at its top, its heading in view (the dialog would focus its
  // first control, Close, at the bottom), and on a touch screen with the
  // touch part first. Closed, the keys go back to the picture.
  const helpTitle = document.getElementById('orvanth-help-title');
  const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  if (touchScreen) {
    help.insertBefore(document.getElementById('orvanth-help-touch-part'),
                      document.getElementById('orvanth-help-keys-title'));
  }
  function openHelp() {
    if (help.open) return;
    help.showModal();
    helpTitle.focus({preventScroll: true});
    help.scrollTop = 0;
  }
  help.addEventListener('close', () => focusProgram());
  document.getElementById('orvanth-help-open').addEventListener('click', openHelp);

  // --- Focus ---------------------------------------------------------------
  const hint = document.getElementById('orvanth-keys-hint');
  function focusProgram() {
    const canvas = page.programCanvas();
    if (canvas) canvas.focus({preventScroll: true});
    return canvas;
  }
  function showKeysHint() {
    const canvas = page.programCanvas();
    let text = '';
    if (canvas && !page.ended) {
      text = document.hasFocus() && document.activeElement === canvas
          ? 'The keys go to Orvanth.' : 'Click the picture to give Orvanth the keys.';
    }
    if (hint.textContent !== text) hint.textContent = text;
  }
  document.addEventListener('focusin', showKeysHint);
  document.addEventListener('focusout', () => setTimeout(showKeysHint));
  window.addEventListener('focus', showKeysHint);
  window.addEventListener('blur', showKeysHint);
  new MutationObserver(showKeysHint).observe(stage, {childList: true, subtree: true});

  const kControls = 'button, a, input, select, textarea, summary, dialog, [contenteditable]';
  const modalOpen = () => document.querySelector('dialog[open]') !== null;

  // A press beside the picture keeps the keys with the program (the
  // canvas's own press focuses it anyway).
  document.addEventListener('mousedown', (event) => {
    const target = event.target;
    if (target.closest(kControls) || target.closest('canvas.orvanth-window') || modalOpen()) return;
    if (!page.programCanvas()) return;
    event.preventDefault();
    focusProgram();
  }, true);

  function copyOf(event) {
    return new KeyboardEvent(event.type, {
      key: event.key, code: event.code, location: event.location, repeat: event.repeat,
      ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey,
      metaKey: event.metaKey, bubbles: true, cancelable: true, composed: true,
    });
  }

  // --- Escape in fullscreen ----------------------------------------------
  // The browser leaves fullscreen when Escape is held, and the program quits
  // on Escape: a press reaches the program only when it is let go soon and
  // fullscreen is still on, so that holding it only ever leaves fullscreen.
  const kLongEscapeMs = 1000;
  let escapeDownAt = null;

  function onKey(event) {
    if (sent.has(event)) return;
    // Tab and Shift+Tab move the focus as on any page; the program uses
    // neither, so its window never hears them.
    if (event.key === 'Tab') {
      event.stopImmediatePropagation();
      return;
    }
    const down = event.type === 'keydown';
    if (event.code === 'Escape' && (escapeDownAt !== null || (down && document.fullscreenElement && !modalOpen()))) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (down) {
        if (escapeDownAt === null) escapeDownAt = event.timeStamp;
      } else {
        const short = event.timeStamp - escapeDownAt < kLongEscapeMs;
        escapeDownAt = null;
        if (short && document.fullscreenElement) pressKey('Escape');
      }
      return;
    }
    if (down && event.key === '?' && !event.ctrlKey && !event.altKey && !event.metaKey && !modalOpen()) {
      event.preventDefault();
      event.stopImmediatePropagation();
      openHelp();
      return;
    }
    // Keys that land on the page itself, not on one of its controls, are
    // the program's: focus goes back to its picture and the key with it.
    const target = event.target;
    if (target !== document.body && target !== document.documentElement) return;
    const canvas = focusProgram();
    if (!canvas) return;
    event.stopImmediatePropagation();
    if (dispatch(canvas, copyOf(event)).defaultPrevented) event.preventDefault();
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  document.addEventListener('fullscreenchange', () => {
    // Left while Escape was held: that press was the browser's.
    if (!document.fullscreenElement && escapeDownAt !== null) escapeDownAt = -Infinity;
  });

  // --- Touch -----------------------------------------------------------
  // One finger is the left button: it goes down where the finger does and
  // the drag turns the scene. A long press, or a tap with two fingers, is
  // the right button, which turns the scene back.
  //
  // A drag and a long press are told apart by the finger's own events'
  // times: a move beyond the slop within kLongPressMs of the touch is a
  // drag, however late a busy page gets to it; any event later than that
  // with the finger still in place finds a long press. The timer only lets
  // a finger that stays put have its long press while it is down, and even
  // then the page decides at its next frame, for the browser hands the
  // moves over at frames and may hold ones made before the timer ran.
  const kLongPressMs = 500;
  const kTapMs = 600;
  const kSlopPx = 10;
  let touch = null;

  function sendMouse(canvas, type, x, y, button, buttons) {
    if (!canvas.isConnected) return;
    // Kept inside the client area, so that the release is never lost.
    const r = canvas.getBoundingClientRect();
    const clientX = Math.min(Math.max(x, r.left), r.right - 1);
    const clientY = Math.min(Math.max(y, r.top), r.bottom - 1);
    dispatch(canvas, new MouseEvent(type, {clientX, clientY, button, buttons, bubbles: true,
                                           cancelable: true, view: window}));
  }

  // The right button down now; the function it returns lets it go once
  // frames have seen it.
  function holdRightButton(canvas, x, y) {
    sendMouse(canvas, 'mousemove', x, y, 0, 0);
    sendMouse(canvas, 'mousedown', x, y, 2, 2);
    const start = frameCount();
    return () => afterFrames(start, () => sendMouse(canvas, 'mouseup', x, y, 2, 0));
  }

  function primaryPoint() { return touch.points.get(touch.primary); }

  // The long press, when by the time `at` the finger has stayed put for it.
  function pressedLong(at) {
    if (touch === null || touch.mode !== 'left' || touch.moved || at - touch.began < kLongPressMs) return;
    const p = primaryPoint();
    sendMouse(touch.canvas, 'mouseup', p.x, p.y, 0, 0);
    touch.mode = 'right';
    touch.releaseRight = holdRightButton(touch.canvas, p.x, p.y);
  }

  stage.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch') return;
    const canvas = event.target.closest('canvas.orvanth-window');
    if (!canvas) return;
    // No mouse events of the browser's own for this finger.
    event.preventDefault();
    canvas.focus({preventScroll: true});
    const point = {x0: event.clientX, y0: event.clientY, x: event.clientX, y: event.clientY};
    if (touch === null) {
      touch = {canvas, points: new Map([[event.pointerId, point]]), primary: event.pointerId,
               mode: 'left', began: event.timeStamp, moved: false, releaseRight: null};
      // A mouse is over its point before it presses there: the program
      // takes the point of a press from the moves.
      sendMouse(canvas, 'mousemove', point.x, point.y, 0, 0);
      sendMouse(canvas, 'mousedown', point.x, point.y, 0, 1);
      const gesture = touch;
      touch.timer = setTimeout(() => requestAnimationFrame(() => {
        if (touch === gesture) pressedLong(performance.now());
      }), kLongPressMs);
      return;
    }
    if (touch.canvas !== canvas) return;
    pressedLong(event.timeStamp);
    touch.points.set(event.pointerId, point);
    if (touch.mode === 'left' && !touch.moved) {
      clearTimeout(touch.timer);
      const p = primaryPoint();
      sendMouse(canvas, 'mouseup', p.x, p.y, 0, 0);
      touch.mode = 'two';
    }
  });

  document.addEventListener('pointermove', (event) => {
    if (touch === null || !touch.points.has(event.pointerId)) return;
    const p = touch.points.get(event.pointerId);
    pressedLong(event.timeStamp);
    p.x = event.clientX;
    p.y = event.clientY;
    if (Math.hypot(p.x - p.x0, p.y - p.y0) > kSlopPx) touch.moved = true;
    if (touch.mode === 'left' && event.pointerId === touch.primary) {
      sendMouse(touch.canvas, 'mousemove', p.x, p.y, 0, 1);
    }
  }, true);

  function onTouchEnd(event) {
    if (touch === null || !touch.points.has(event.pointerId)) return;
    const p = touch.points.get(event.pointerId);
    pressedLong(event.timeStamp);
    if (event.pointerId === touch.primary) {
      clearTimeout(touch.timer);
      if (touch.mode === 'left') sendMouse(touch.canvas, 'mouseup', p.x, p.y, 0, 0);
      if (touch.mode === 'right') touch.releaseRight();
      if (touch.mode !== 'two') touch.mode = 'done';
    }
    p.up = true;
    if ([...touch.points.values()].every((q) => q.up)) {
      const tap = touch.mode === 'two' && !touch.moved && event.timeStamp - touch.began < kTapMs;
      if (tap) {
        const first = primaryPoint();
        holdRightButton(touch.canvas, first.x, first.y)();
      }
      touch = null;
    }
  }
  document.addEventListener('pointerup', onTouchEnd, true);
  document.addEventListener('pointercancel', onTouchEnd, true);
})();
