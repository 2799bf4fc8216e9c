// The chart page in headless Chromium, opened from file:// as a user opens
// it: the form filled, the table read back and held against the native
// program's CSV, messages beside their fields, nothing typed reaching the
// page as markup, every cell inside a phone's screen, the printed page
// count that of --format html, a long chart stopped with the page still
// working, and no request for anything beyond the page itself. Speed
// figures are printed, not judged.
// Usage: node test_page.js PAGE.html NATIVE_WHEELCHART [CHROMIUM]
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { skipWithoutBrowser, check, runInBrowser } = require('./browser');

const [pageArgument, native, chromium = '/usr/bin/chromium'] = process.argv.slice(2);
skipWithoutBrowser(chromium);
const pageFile = path.resolve(pageArgument);

function nativeRun(args) {
  const r = spawnSync(native, args, { env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  return { status: r.status, out: r.stdout.toString('utf8'), err: r.stderr.toString('utf8') };
}

function csvRows(text) {
  const rows = [];
  for (const line of text.split(/\r?\n/).filter((l) => l !== '')) {
    const fields = [];
    let f = '';
    let quoted = false;
    for (let i = 0; i < line.length; ++i) {
      const c = line[i];
      if (quoted) {
        if (c === '"' && line[i + 1] === '"') { f += '"'; ++i; } else if (c === '"') quoted = false;
        else f += c;
      } else if (c === '"') quoted = true;
      else if (c === ',') { fields.push(f); f = ''; } else f += c;
    }
    fields.push(f);
    rows.push(fields);
  }
  const [head, ...body] = rows;
  return body.map((r) => Object.fromEntries(head.map((h, i) => [h, r[i]])));
}

function pdfPages(bytes) {
  return (bytes.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;
}

async function setField(page, id, value) {
  await page.$eval(`#${id}`, (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

async function setChecks(page, name, values) {
  await page.$$eval(`input[name=${name}]`, (boxes, vs) => {
    for (const b of boxes) b.checked = vs.includes(b.value);
    boxes[0].dispatchEvent(new Event('input', { bubbles: true }));
  }, values);
}

// Waits for the chart (or message) of the form as a change leaves it and
// gives its time. A change of several fields may let a chart of the fields
// changed first be shown on a slow machine; only the page at rest after the
// whole change, with the last chart it showed, answers for the change.
async function nextChart(page, change) {
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 60000 });
  await page.evaluate(() => {
    window.lastChart = { count: 0, ms: null };
    if (window.chartsNoted) return;
    window.chartsNoted = true;
    const note = (ms) => { window.lastChart = { count: window.lastChart.count + 1, ms }; };
    document.addEventListener('chart-shown', (e) => note(e.detail.ms));
    document.addEventListener('chart-refused', () => note(null));
  });
  await change();
  await page.waitForFunction(() => document.body.dataset.state === 'idle' && window.lastChart.count > 0,
                             { timeout: 60000 });
  return page.evaluate(() => window.lastChart.ms);
}

async function tableRows(page) {
  return page.$$eval('#chart tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent.trim())));
}

runInBrowser(chromium, async (browser, profile) => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 900 });
  const foreign = [];
  const errors = [];
  page.on('request', (r) => {
    const url = r.url();
    if (url !== `file://${pageFile}` && !url.startsWith('blob:') && !url.startsWith('data:')) foreign.push(url);
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(`file://${pageFile}`);
  await page.waitForSelector('#series input');

  // The table against the native CSV.
  const threads = '19tpi 1.5mm M8 1/4-20UNC';
  let ms = await nextChart(page, async () => {
    await setChecks(page, 'series', ['bsw']);
    await setField(page, 'threads', threads);
  });
  const rows = await tableRows(page);
  const csv = csvRows(nativeRun(['-w', '20..119', '-l', '8tpi', '-f', 'csv', '-s', 'bsw',
                                 ...threads.split(' ')]).out);
  check(rows.length === csv.length && rows.length > 10, `as many rows as the native CSV (${rows.length}, ${csv.length})`);
  const same = csv.every((c, i) => {
    const r = rows[i] || [];
    const drivers = c.drivers.split(' ');
    const driven = c.driven.split(' ');
    const train = drivers.map((d, k) => `${d}/${driven[k]}`).join(' ');
    return r[0].replace(/\s+/g, ' ') === c.thread.replace(/\s+/g, ' ') && r[1] === train &&
           r[5] === (c.exact === 'yes' ? 'exact' : Number(c.error_ppm).toFixed(1));
  });
  check(same, 'every row\'s thread, train and ppm those of the native CSV');

  // A bad value: the command line's message, beside its field, naming the field.
  await setField(page, 'wheels', '20,x');
  await page.waitForSelector('[data-option="--wheels"].bad');
  const wheelsMessage = await page.$eval('[data-option="--wheels"] .message', (p) => p.textContent);
  const nativeMessage = nativeRun(['-w', '20,x', '-l', '8tpi', '19tpi']).err.trim()
    .replace(/^wheelchart: /, '').split('--wheels').join('"Wheels"');
  check(wheelsMessage === nativeMessage, `the wheels message is the program's, naming the field: ${wheelsMessage}`);
  await setField(page, 'wheels', '20..119');

  // Nothing typed reaches the page as markup.
  await nextChart(page, () => setField(page, 'threads', '19tpi <img src=x onerror="window.hit=1"> &amp;'));
  await new Promise((r) => setTimeout(r, 300));
  const markup = await page.evaluate(() => ({
    images: document.querySelectorAll('img').length,
    hit: window.hit === 1,
    text: document.getElementById('lathe-form').textContent.includes("'<img'"),
  }));
  check(!markup.images && !markup.hit && markup.text, 'typed markup shown as text, never made into elements');

  // A phone: every cell of the thread, train and error columns in view.
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await nextChart(page, () => setField(page, 'threads', threads));
  const outside = await page.$$eval('#chart tbody tr', (trs) => {
    const bad = [];
    for (const tr of trs) {
      for (const i of [0, 1, 5, 6]) {
        const c = tr.cells[i];
        if (!c) continue;
        const b = c.getBoundingClientRect();
        if (b.left < 0 || b.right > window.innerWidth) bad.push(`${c.textContent} ${b.left}..${b.right}`);
      }
    }
    return bad;
  });
  const wide = await page.evaluate(() => document.documentElement.scrollWidth);
  check(outside.length === 0 && wide <= 390, `at 390 px every cell in view, no sideways scrolling (${wide} px wide${outside.length ? '; ' + outside.slice(0, 3).join('; ') : ''})`);
  await page.setViewport({ width: 1024, height: 900 });

  // Printed, the page count of --format html.
  const big = ['iso-coarse', 'bsw', 'unc'];
  await nextChart(page, async () => {
    await setField(page, 'threads', '');
    await setChecks(page, 'series', big);
  });
  const pdf = Buffer.from(await page.pdf({ format: 'A4', preferCSSPageSize: true }));
  const html = nativeRun(['-w', '20..119', '-l', '8tpi', '-f', 'html', '-s', big.join(',')]).out;
  const htmlFile = path.join(profile, 'native.html');
  fs.writeFileSync(htmlFile, html);
  const other = await browser.newPage();
  await other.goto(`file://${htmlFile}`);
  const nativePdf = Buffer.from(await other.pdf({ format: 'A4', preferCSSPageSize: true }));
  await other.close();
  check(pdfPages(pdf) === pdfPages(nativePdf) && pdfPages(pdf) > 1,
        `printed in ${pdfPages(pdf)} pages, --format html in ${pdfPages(nativePdf)}`);

  // A long chart stopped: the worker ended, a new one answers the next change.
  await page.waitForFunction(() => document.body.dataset.state === 'idle');
  await setChecks(page, 'train', ['2', '4', '6']);
  await setField(page, 'alternatives', '100');
  await page.select('#fit', 'none');
  await setChecks(page, 'series', await page.$$eval('input[name=series]', (b) => b.map((x) => x.value)));
  await page.waitForFunction(() => document.body.dataset.state === 'working', { timeout: 5000 });
  await new Promise((r) => setTimeout(r, 300));
  const during = await page.$eval('#status-text', (s) => s.textContent);
  await page.click('#stop');
  const stopped = await page.$eval('#status-text', (s) => s.textContent);
  check(/Stopped/.test(stopped), `stop ends the long chart (${during}): ${stopped}`);
  ms = await nextChart(page, async () => {
    await setField(page, 'alternatives', '');
    await page.select('#fit', '');
    await setChecks(page, 'train', ['4']);
    await setChecks(page, 'series', []);
    await setField(page, 'threads', '19tpi');
  });
  check(ms !== null && (await tableRows(page)).length === 1, 'after a stop the next change gives its chart');

  // A pasted lathe description gives the chart the program gives from the file.
  const examples = path.join(__dirname, '..', '..', 'examples');
  await nextChart(page, async () => {
    await setField(page, 'wheels', '');
    await setField(page, 'leadscrew', '');
    await setField(page, 'description', fs.readFileSync(path.join(examples, 'mini-lathe.toml'), 'utf8'));
    await setField(page, 'threads', 'M8 1.5mm 20tpi');
  });
  const described = await tableRows(page);
  const describedCsv = csvRows(nativeRun(['--lathe', path.join(examples, 'mini-lathe.toml'), '-f', 'csv',
                                          'M8', '1.5mm', '20tpi']).out);
  check(described.length === 3 && describedCsv.every((c, i) => described[i][1] ===
          c.drivers.split(' ').map((d, k) => `${d}/${c.driven.split(' ')[k]}`).join(' ')),
        `a pasted description's trains those of --lathe (${described.map((r) => r[1]).join('; ')})`);
  await setField(page, 'description', '');
  await setField(page, 'wheels', '20..119');
  await setField(page, 'leadscrew', '8tpi');

  // What the program prints as text (a train checked) is shown as that text.
  await nextChart(page, async () => {
    await setField(page, 'threads', '');
    await setField(page, 'check', '20/30,40/50');
  });
  const checked = await page.$eval('#chart pre', (p) => p.textContent).catch(() => '');
  const nativeCheck = nativeRun(['-w', '20..119', '-l', '8tpi', '--check', '20/30,40/50']).out;
  check(checked === nativeCheck && checked !== '', 'a checked train shown as the program prints it');
  await setField(page, 'check', '');

  // Lathes kept in the browser: saved, and there after a reload.
  await setField(page, 'lathe-name', 'Test <lathe>');
  await page.click('#save-lathe');
  await page.reload();
  await page.waitForSelector('#series input');
  const saved = await page.$$eval('#saved-lathes option', (os) => os.map((o) => o.textContent));
  check(saved.includes('Test <lathe>'), `a saved lathe is listed after a reload: ${saved.join(', ')}`);

  // Speed, from the request (the debounce's end) to the table shown.
  await setField(page, 'threads', '');
  const speed = [];
  for (const [trains, series] of [[['4'], seriesAll(await page.$$eval('input[name=series]', (b) => b.map((x) => x.value)))],
                                  [['6'], ['iso-coarse', 'bsw']]]) {
    const t = await nextChart(page, async () => {
      await setChecks(page, 'train', trains);
      await setChecks(page, 'series', series);
    });
    speed.push(`-t ${trains} -s ${series.join(',')}: ${t === null ? 'no chart' : (t / 1000).toFixed(2) + ' s'}`);
  }
  for (const s of speed) console.log(`speed: wheels 20..119 at 8tpi, ${s}`);

  check(foreign.length === 0, `no request beyond the page (${foreign.slice(0, 3).join(', ')})`);
  check(errors.length === 0, `no script error or refused content (${errors.slice(0, 3).join(' | ')})`);
});

function seriesAll(names) {
  return names;
}
