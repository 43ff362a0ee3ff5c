// What the browser benchmarks share: the page's folder served on this
// machine (scripts/serve_page.py), and a pause.
'use strict';
const path = require('path');
const {spawn} = require('child_process');

const ROOT = path.resolve(__dirname, '..');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));

// Resolves to the server process and the page's address once it listens.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(ROOT, 'scripts', 'serve_page.py'), dir],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.stdout.once('data', (data) => resolve({server, url: String(data).trim()}));
    server.once('error', reject);
  });
}

module.exports = {ROOT, serve, sleep};
