// The page's train drawings in headless Chromium, laid out for print 190 mm
// wide (A4's width inside the page's margins, narrower than Letter's): on
// pages of the example lathe descriptions, no label's box on another's or
// outside its drawing, every label printed at 7 pt or more, the smallest
// wheel 3 mm across or more, nothing wider than the paper (which Chromium
// would shrink to fit), the legend naming the spindle side, the leadscrew,
// the planes and every mark the drawings use; and on a 390-pixel phone
// screen nothing scrolls sideways.
// Usage: node test_drawings.js WHEELCHART EXAMPLES_DIR [CHROMIUM]
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { skipWithoutBrowser, check, runInBrowser } = require('../web/browser');

const [wheelchart, examples, chromium = '/usr/bin/chromium'] = process.argv.slice(2);
skipWithoutBrowser(chromium);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wheelchart-drawings-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
function chartPage(name, args) {
  const r = spawnSync(path.resolve(wheelchart), ['-q', ...args, '-f', 'html'], { cwd: examples });
  if (r.status !== 0) throw new Error(`wheelchart ${args.join(' ')}: ${r.stderr}`);
  const file = path.join(work, `${name}.html`);
  fs.writeFileSync(file, r.stdout);
  return file;
}

// Each case: a page, and whether its trains stand on the lathe's geometry.
const cases = [
  { name: 'mini-lathe, BSW, 2, 4 and 6 wheels', mounted: true,
    file: chartPage('mini', ['--lathe', 'mini-lathe.toml', '-t', '2,4,6', '-s', 'bsw']) },
  { name: 'inch lathe with 127, ME, 2 alternatives', mounted: true,
    file: chartPage('inch', ['--lathe', 'inch-lathe.toml', '-t', '4,6', '-a', '2', '-s', 'me']) },
  { name: 'metric lathe, no geometry, in a line', mounted: false,
    file: chartPage('metric', ['--lathe', 'metric-lathe.toml', '-t', '2,4,6', '-s', 'iso-coarse',
                               '--fixed-driver', '40']) },
];

const kPrintWidthPx = Math.floor((190 / 25.4) * 96);

// What the page shows of its drawings, measured in CSS pixels.
function measure() {
  const px = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
  const drawings = [...document.querySelectorAll('svg.train')].map((svg) => {
    const box = svg.getBoundingClientRect();
    const scale = box.width / svg.viewBox.baseVal.width;  // pixels per user unit
    return {
      box: px(box),
      labels: [...svg.querySelectorAll('text')].map((t) => ({
        text: t.textContent,
        box: px(t.getBoundingClientRect()),
        printedPt: parseFloat(getComputedStyle(t).fontSize) * scale * 0.75,
      })),
      wheelsMm: [...svg.querySelectorAll('circle.wheel, circle.idler')]
        .map((c) => (2 * c.r.baseVal.value * scale * 25.4) / 96),
      marks: [...new Set([...svg.querySelectorAll('[class]')].map((e) => e.getAttribute('class')))],
    };
  });
  const legend = document.querySelector('.drawing-legend');
  return {
    drawings,
    legendText: legend ? legend.textContent.replace(/\s+/g, ' ') : '',
    legendMarks: legend
      ? [...new Set([...legend.querySelectorAll('svg [class]')].map((e) => e.getAttribute('class')))]
      : [],
    scrollWidth: document.documentElement.scrollWidth,
  };
}

function overlap(a, b) {
  // Half a pixel of anti-aliasing either way is no overlap.
  const e = 0.5;
  return a.left < b.right - e && b.left < a.right - e && a.top < b.bottom - e && b.top < a.bottom - e;
}

function inside(inner, outer) {
  const e = 0.5;
  return inner.left >= outer.left - e && inner.right <= outer.right + e &&
         inner.top >= outer.top - e && inner.bottom <= outer.bottom + e;
}

runInBrowser(chromium, async (browser) => {
  for (const c of cases) {
    console.log(`# ${c.name}`);
    const page = await browser.newPage();
    const foreign = [];
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (r.url() !== `file://${c.file}`) foreign.push(r.url());
      r.continue();
    });
    await page.emulateMediaType('print');
    await page.setViewport({ width: kPrintWidthPx, height: 1100 });
    await page.goto(`file://${c.file}`);
    const m = await page.evaluate(measure);
    check(m.drawings.length >= 5, `${m.drawings.length} drawings`);
    check(m.scrollWidth <= kPrintWidthPx,
          `the page within the paper's 190 mm (${m.scrollWidth} of ${kPrintWidthPx} px), so not shrunk`);
    const labels = m.drawings.flatMap((d) => d.labels);
    const overlapping = m.drawings.flatMap((d) => d.labels.flatMap((a, i) =>
      d.labels.slice(i + 1).filter((b) => overlap(a.box, b.box)).map((b) => `${a.text} on ${b.text}`)));
    check(overlapping.length === 0, `no label on another (${overlapping.slice(0, 3).join(', ')})`);
    const outside = m.drawings.flatMap((d) => d.labels.filter((l) => !inside(l.box, d.box)).map((l) => l.text));
    check(outside.length === 0, `every label inside its drawing (${outside.slice(0, 3).join(', ')})`);
    const smallestPt = Math.min(...labels.map((l) => l.printedPt));
    check(smallestPt >= 7, `the smallest label printed at ${smallestPt.toFixed(2)} pt`);
    const smallestMm = Math.min(...m.drawings.flatMap((d) => d.wheelsMm));
    check(smallestMm >= 3, `the smallest wheel printed ${smallestMm.toFixed(2)} mm across`);
    // The legend names the view and every mark the drawings use, with a sample of each.
    const named = ['spindle side', 'leadscrew', 'front plane', 'back plane', 'stud',
                   ...(c.mounted ? ['banjo', 'seen from the wheels\' side', 'idler 80']
                                 : ['in a line', 'idler', 'fixed'])];
    const missing = named.filter((w) => !m.legendText.includes(w));
    check(missing.length === 0, `the legend names ${named.join(', ')} (missing: ${missing.join(', ')})`);
    const used = [...new Set(m.drawings.flatMap((d) => d.marks))];
    const unexplained = used.filter((k) => !m.legendMarks.includes(k));
    check(unexplained.length === 0,
          `every mark used (${used.join(', ')}) has its sample in the legend (missing: ${unexplained.join(', ')})`);
    check(foreign.length === 0, `nothing fetched beyond the page (${foreign.slice(0, 2).join(', ')})`);

    // On a phone: the drawing under its row, nothing scrolling sideways.
    await page.emulateMediaType('screen');
    await page.setViewport({ width: 390, height: 844 });
    const narrow = await page.evaluate(() => document.documentElement.scrollWidth);
    check(narrow <= 390, `390 px phone screen: ${narrow} px wide`);
    await page.close();
  }
});
