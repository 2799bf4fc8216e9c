// What the browser tests share: the test skipped (exit 77, CTest's skip)
// where puppeteer-core or Chromium is missing, each check printed as it is
// made, and a headless Chromium in a profile of its own, closed and its
// profile removed however the test ends, the exit status 1 where a check
// failed or anything threw.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const failures = [];

// puppeteer-core is installed once here, in tests/web (npm ci).
function skipWithoutBrowser(chromium) {
  try {
    require.resolve('puppeteer-core');
  } catch (e) {
    console.log('puppeteer-core is not installed: npm ci in tests/web');
    process.exit(77);
  }
  if (!fs.existsSync(chromium)) {
    console.log(`no browser at ${chromium}`);
    process.exit(77);
  }
}

function check(ok, what) {
  if (!ok) failures.push(what);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// Runs `body(browser, profile)`, the profile's folder free for the test's own
// files too, then ends the process with the checks' verdict.
function runInBrowser(chromium, body) {
  (async () => {
    const puppeteer = require('puppeteer-core');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wheelchart-chromium-'));
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    try {
      const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                               ignoreDefaultArgs: ['--enable-automation'] });
      try {
        await body(browser, profile);
      } finally {
        await browser.close();
      }
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
    console.log(failures.length ? `${failures.length} failed` : 'all passed');
    process.exit(failures.length ? 1 : 0);
  })().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

module.exports = { skipWithoutBrowser, check, runInBrowser };
