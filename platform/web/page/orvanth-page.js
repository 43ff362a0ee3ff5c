// The page around the program: the module's settings, what the page says
// while it loads, and the end message with the exit code, how to start
// again and, when something failed, the lines that say what.
'use strict';
(function () {
  const status = document.getElementById('orvanth-status');
  const failures = [];
  let ended = false;

  function say(...nodes) {
    status.replaceChildren(...nodes);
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
      end.append(paragraph('Orvanth stopped with an error: ' + crash, 'orvanth-error'));
    } else {
      end.dataset.exitCode = String(exitCode);
      end.append(paragraph('Orvanth has ended with exit code ' + exitCode + '.'));
    }
    end.append(...failureList(),
               paragraph('To start it again, reload the page or press the button.'),
               startAgainButton());
    say(end);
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
})();
