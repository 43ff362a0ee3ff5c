// Sharing a start and keeping a run: the start state after '#' in the
// address, handed to the program as the desktop's --start is (a text it
// refuses is said on the page, and the program starts with the defaults);
// "Copy link", the address with the start state G launches from; every run
// recorded as --record records it, and "Save run" the file as far as it
// goes, ended as a replay reads it; and a run replayed, from ?replay=URL
// (fetched before the program starts) or from a file chosen on the page,
// with the program's own verdict in the status.
'use strict';
(function () {
  const status = document.getElementById('orvanth-status');
  const copyButton = document.getElementById('orvanth-copy-link');
  const saveButton = document.getElementById('orvanth-save-run');
  const openButton = document.getElementById('orvanth-open-run');
  const fileInput = document.getElementById('orvanth-run-file');

  // Where the program records the page's run, in its own files.
  const kRecorded = '/tmp/orvanth-page.run';
  // A run chosen on the page is replayed by the page loaded again, which
  // finds it here.
  const kChosenRun = 'orvanth.chosen-run';
  const kExitUsage = 2;

  let replaying = null;       // the name of the run being replayed
  let startGiven = '';        // the start text the address gave
  let refusedStart = null;    // the program's line about it, when it refused it
  let verdict = null;         // the replay's line
  let retried = false;

  // --- The status line of this part ------------------------------------------
  const line = document.createElement('p');
  line.id = 'orvanth-share-status';
  function tell(text, error, ...nodes) {
    line.className = error ? 'orvanth-error' : '';
    line.replaceChildren(text, ...nodes);
    if (!status.contains(line)) status.prepend(line);
    if (window.orvanthPage) window.orvanthPage.fitStage();
  }

  // --- The command line --------------------------------------------------------
  // Quoted as Windows' rules split it back: backslashes count only before a
  // quote, and are doubled there.
  function quoted(arg) {
    return '"' + arg.replace(/(\\*)"/g, '$1$1\\"').replace(/(\\+)$/, '$1$1') + '"';
  }

  function addressStart() {
    const raw = location.hash.slice(1);
    try { return decodeURIComponent(raw); } catch (error) { return raw; }
  }

  // The file's own name, as the program names it in what it says.
  function runName(name) {
    const base = String(name).split(/[/\\]/).pop().replace(/[^A-Za-z0-9._-]/g, '_');
    return base && base !== '.' && base !== '..' ? base : 'orvanth.run';
  }

  // The run to replay, chosen on the page or named by ?replay=; null for none.
  async function runToReplay() {
    let chosen = null;
    try {
      chosen = sessionStorage.getItem(kChosenRun);
      sessionStorage.removeItem(kChosenRun);
    } catch (error) { /* no storage: nothing was kept */ }
    if (chosen) return JSON.parse(chosen);
    const url = new URLSearchParams(location.search).get('replay');
    if (!url) return null;
    let name = new URL(url, location.href).pathname;
    try { name = decodeURIComponent(name); } catch (error) { /* kept as it is written */ }
    name = runName(name);
    try {
      const response = await fetch(new URL(url, location.href));
      if (!response.ok) throw new Error('the server answered ' + response.status + ' ' + response.statusText);
      return {name, text: await response.text()};
    } catch (error) {
      tell(`The run ${url} could not be fetched: ${error.message}. Orvanth starts without it.`, true);
      return null;
    }
  }

  const recordLine = () => '--record ' + quoted(kRecorded);

  async function commandLine(lastExit) {
    if (lastExit < 0) {
      const run = await runToReplay();
      if (run) {
        replaying = run.name;
        // A replay records nothing.
        saveButton.disabled = true;
        saveButton.title = 'A replay is not recorded';
        Module.FS.mkdirTree('/runs');
        Module.FS.chdir('/runs');
        Module.FS.writeFile(run.name, run.text);
        tell(`Replaying ${run.name}\u2026`);
        return '--replay ' + quoted(run.name);
      }
      startGiven = addressStart();
      return startGiven ? '--start ' + quoted(startGiven) + ' ' + recordLine() : recordLine();
    }
    // A start the program refused: said, and the program again with the
    // defaults, as the page's user would want rather than an ended page.
    if (lastExit === kExitUsage && refusedStart !== null && !retried) {
      retried = true;
      tell(`The start state in the address is not used: ${refusedStart}. Orvanth starts with ` +
           'the defaults.', true);
      return recordLine();
    }
    return null;
  }

  // --- What the program says ---------------------------------------------------
  const pagePrint = Module.print;
  const pagePrintErr = Module.printErr;
  Module.orvanthCommandLine = commandLine;
  Module.print = (text) => {
    if (replaying && text.startsWith('replay: ')) {
      verdict = text;
      tell(text);
    }
    pagePrint(text);
  };
  Module.printErr = (text) => {
    if (text.startsWith('orvanth: --start: ') && refusedStart === null) {
      // The page says it itself, and the program goes on.
      refusedStart = text.slice('orvanth: --start: '.length);
      console.error(text);
      return;
    }
    pagePrintErr(text);
  };
  const pageEnded = Module.onProgramEnded;
  Module.onProgramEnded = (exitCode) => {
    pageEnded(exitCode);
    const end = document.getElementById('orvanth-ended');
    if (!end) return;
    if (verdict) end.prepend(Object.assign(document.createElement('p'), {textContent: verdict}));
    // A run ended with Escape is the one a user most wants to keep.
    if (!replaying && runSoFar() !== null) {
      const save = Object.assign(document.createElement('button'), {
        type: 'button', id: 'orvanth-save-ended', textContent: 'Save run',
      });
      save.addEventListener('click', saveRun);
      end.append(' ', save);
    }
  };

  // --- Copy link -------------------------------------------------------------
  function startText() {
    if (Module._orvanth_start_text && !window.orvanthPage.ended) {
      return Module.UTF8ToString(Module._orvanth_start_text());
    }
    return startGiven;
  }

  function link() {
    const url = new URL(location.href);
    url.searchParams.delete('replay');
    const text = startText();
    url.hash = text ? encodeURI(text) : '';
    return url.href.replace(/#$/, '');
  }

  copyButton.addEventListener('click', async () => {
    const address = link();
    const shown = Object.assign(document.createElement('input'), {
      id: 'orvanth-share-link', type: 'text', readOnly: true, value: address,
    });
    shown.setAttribute('aria-label', 'The link');
    try {
      await navigator.clipboard.writeText(address);
      tell('Link copied: ', false, shown);
    } catch (error) {
      // No clipboard here (a page opened from its file, or refused): the
      // link to copy by hand.
      tell('Copy this link: ', false, shown);
      shown.focus();
      shown.select();
    }
  });

  // --- Save run ----------------------------------------------------------------
  // The file as recorded so far: a finished run as the program ended it; a
  // run still going up to its latest frame, with the end line the program
  // would write there (its frames and the state after the last of them), so
  // that it replays to "same as recorded".
  function runSoFar() {
    let text;
    try {
      text = new TextDecoder().decode(Module.FS.readFile(kRecorded));
    } catch (error) {
      return null;
    }
    const lines = text.split('\n');
    lines.pop();  // after the last newline: nothing, or a line not yet written whole
    if (lines.length && /^end \d+ [0-9a-f]{16}$/.test(lines[lines.length - 1])) {
      return lines.join('\n') + '\n';
    }
    let frames = 0;
    let last = -1;
    lines.forEach((record, i) => {
      if (record.startsWith('f ')) {
        frames++;
        last = i;
      }
    });
    if (last < 0) return null;
    const digest = lines[last].split(' ')[2];
    return lines.slice(0, last + 1).join('\n') + `\nend ${frames} ${digest}\n`;
  }

  function fileName() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `orvanth-${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}-` +
        `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.run`;
  }

  function saveRun() {
    const text = runSoFar();
    if (text === null) {
      tell('There is no run to save yet: it begins with the first frame.', true);
      return;
    }
    const name = fileName();
    const a = Object.assign(document.createElement('a'), {
      href: URL.createObjectURL(new Blob([text], {type: 'text/plain'})), download: name,
    });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    const frames = /^end (\d+) /m.exec(text.slice(text.lastIndexOf('\nend ')));
    tell(`Saved the run as ${name} (${frames ? frames[1] : 0} frames). ` +
         `The desktop program replays it with: orvanth --replay ${name}`);
  }
  saveButton.addEventListener('click', saveRun);

  // --- Replay a run chosen on the page ---------------------------------------
  openButton.addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', async () => {
    const file = fileInput.files[0];
    if (!file) return;
    try {
      sessionStorage.setItem(kChosenRun, JSON.stringify({name: runName(file.name), text: await file.text()}));
    } catch (error) {
      tell(`${file.name} cannot be handed to the page (${error.message}); put it beside the ` +
           'page and open the page with ?replay= and its name.', true);
      return;
    }
    // The page again, without an address's start or run: the chosen run decides.
    const url = new URL(location.href);
    url.searchParams.delete('replay');
    url.hash = '';
    history.replaceState(null, '', url.href.replace(/#$/, ''));
    location.reload();
  });

  // The program reads the start state once, as it starts: another one in
  // the address (a link pasted into this tab) starts it again.
  window.addEventListener('hashchange', () => location.reload());
})();
