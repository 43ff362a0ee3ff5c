// Debian's Chromium under puppeteer-core, as the browser tests, the
// benchmark and the end-to-end driver start it: headless, WebGL through
// SwiftShader, no browser of puppeteer's own.
'use strict';
const puppeteer = require('puppeteer-core');

const EXECUTABLE = process.env.ORVANTH_CHROMIUM || '/usr/bin/chromium';

async function launch({width = 1280, height = 1024, extraArgs = []} = {}) {
  const args = [
    '--enable-unsafe-swiftshader',
    // The window and the screen it goes fullscreen on, one size.
    `--window-size=${width},${height}`,
    `--screen-info={${width}x${height}}`,
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
  ];
  args.push(...extraArgs);
  // Chromium's sandbox cannot start for root; anyone else keeps it.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: EXECUTABLE,
    headless: 'new',
    args,
    defaultViewport: null,
  });
}

module.exports = {launch};
