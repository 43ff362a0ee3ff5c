// The page around the program: the module's settings, what the page says
// while it loads, the end message with the exit code, how to start again
// and, when something failed, the lines that say what; and the stage, fitted
// to the browser's window as a monitor shows a smaller or larger desktop.
'use strict';
(function () {
  const status = document.getElementById('orvanth-status');
  const stage = document.getElementById('orvanth-stage');
  const view = document.getElementById('orvanth-view');
  const failures = [];
  let ended = false;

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

  function showEnd(exitCode, crash) {
    if (ended) return;
    ended = true;
    const end = document.createElement('div');
    end.id = 'orvanth-ended';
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
      if (text.startsWith('orvanth: ')) failures.push(text.slice('orvanth: '.length));
    },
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

  function fitStage() {
    document.body.classList.toggle('orvanth-actual-size', actualSize);
    if (document.fullscreenElement === stage) return;  // the layer places it there
    const size = desktopSize();
    setStyle(stage, 'width', size.width + 'px');
    setStyle(stage, 'height', size.height + 'px');
    let scale = 1;
    let left = 0;
    let top = 0;
    if (!actualSize) {
      const room = {width: view.clientWidth, height: view.clientHeight};
      scale = Math.min(room.width / size.width, room.height / size.height);
      if (!(scale > 0)) scale = 1;
      // Whole pixels for the picture's corner keep its edges crisp.
      left = Math.round((room.width - size.width * scale) / 2);
      top = Math.round((room.height - size.height * scale) / 2);
    }
    shownScale = scale;
    setStyle(stage, 'transform', actualSize ? '' : `translate(${left}px, ${top}px) scale(${scale})`);
    if (stage.style.getPropertyValue('--orvanth-scale') !== String(scale)) {
      stage.style.setProperty('--orvanth-scale', String(scale));
    }
  }

  // The program's windows come and go and the layer places them; the
  // picture's text display is German.
  new MutationObserver((changes) => {
    for (const change of changes) {
      for (const node of change.addedNodes) {
        if (node.querySelectorAll) {
          for (const canvas of node.querySelectorAll('canvas.orvanth-window')) canvas.lang = 'de';
        }
      }
    }
    fitStage();
  }).observe(stage, {childList: true, subtree: true, attributes: true, attributeFilter: ['style']});
  new ResizeObserver(() => fitStage()).observe(view);
  window.addEventListener('resize', fitStage);
  document.addEventListener('fullscreenchange', fitStage);

  // The program's window that takes the keys: the latest one shown.
  function programCanvas() {
    const shown = [...stage.querySelectorAll('canvas.orvanth-window')]
        .filter((canvas) => canvas.parentElement.style.display !== 'none');
    return shown.length ? shown[shown.length - 1] : null;
  }

  window.orvanthPage = {
    programCanvas,
    fitStage,
    get actualSize() { return actualSize; },
    set actualSize(value) { actualSize = !!value; fitStage(); },
    get scale() { return shownScale; },
    get ended() { return ended; },
  };
  fitStage();
})();
