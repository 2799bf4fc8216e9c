// The same charts through the native wheelchart and through its WebAssembly
// build under node: standard output, standard error and exit status compared
// byte for byte. Usage: node same_charts.js NATIVE DRIVER.js EXAMPLES
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [native, driver, examples] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!native || !driver || !examples) {
  console.error('usage: node same_charts.js NATIVE DRIVER.js EXAMPLES');
  process.exit(2);
}

const w = ['-w', '20..119', '-l', '8tpi'];
// Each chart: its arguments, and the files it finds in its folder.
const charts = [
  [...w, '19tpi'],
  [...w, '-f', 'csv', '--require', '127', '19tpi'],
  [...w, '-f', 'html', '-s', 'bsw'],
  [...w, '-s', 'iso-coarse,bsw', '-t', '2,4'],
  [...w, '-t', '6', '-s', 'ba'],
  [...w, '-t', '2', '-f', 'csv', '20tpi', '1.5mm', 'M8'],
  [...w, '--starts', '3', '--length', '25mm', '1.5mm'],
  [...w, '--tolerance', '10', '--fewest-changes', '-s', 'unc'],
  [...w, '-a', '3', '--fit', 'none', '19tpi', '-f', 'csv'],
  [...w, '--cuts', '20/40,30/60'],
  [...w, '--dial', '16/8', '--starts', '2', '--cuts', '40/50'],
  ['-w', '20..80', '-l', '3mm', '--dial-gears', '40,42,45/4', '-f', 'csv', '0.7mm', '1.1mm'],
  ['--gearbox', '8tpi,1.5mm', '-w', '20..60', '-s', 'me'],
  ['--gearbox', '16/2tpi,14/11mm', '-w', '20,30,40,50,60', 'M8x0.75', '#10-32'],
  ['-w', '20,30,40,50,60', '--leadscrew', '3mm', '1.5mm', '0.7mm', '-f', 'html'],
  ['-w', '20,127', '-l', '0.01tpi', '--cuts', '127/20,127/20,127/20'],
  ['-g', 'lathe-8tpi-127/GEARS.DAT', '-l', '8tpi', '-s', 'bsf', '--length', '2in'],
  ['-g', 'metric-1.5mm/GEARS.DAT', '-l', '3mm', '-s', 'iso-fine', '-f', 'csv'],
  ['--lathe', 'mini-lathe.toml', '-s', 'iso-coarse'],
  ['--lathe', 'metric-lathe.toml', '-t', '6', '-f', 'html', '1.5mm'],
  ['--lathe', 'inch-lathe.toml', '--fit', 'tooth', '-s', 'unf'],
  ['-q', ...w, 'M8x0.75', '1/4-28UNC', '1-1/2-6UNC', 'mod1.25', 'dp20', '2tpmm', '0.05in'],
  [...w, 'M10x1.5', 'M10x1.50'],
  ['-g', 'missing.dat', '20tpi'],
  ['--lathe', 'missing.toml', '20tpi'],
  [...w, '--bogus'],
  [...w, '-t', '5', '19tpi'],
  ['-w', '20,x', '-l', '8tpi', '19tpi'],
  [...w, '--tolerance', '-1', '19tpi'],
  [...w, 'M8', '20tpi', 'nonsense\u001b[2J'],
  ['-l', '8tpi', '19tpi'],
  ['-V'],
  ['--help'],
];

function run(command, args, cwd) {
  const r = spawnSync(command[0], [...command.slice(1), ...args], {
    cwd,
    env: { ...process.env, LC_ALL: 'C.UTF-8', HOME: cwd },
    maxBuffer: 64 << 20,
  });
  if (r.error) throw r.error;
  return { status: r.status, signal: r.signal, out: r.stdout, err: r.stderr };
}

function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  let i = 0;
  while (i < n && a[i] === b[i]) ++i;
  return i;
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'same-charts-'));
fs.cpSync(examples, folder, { recursive: true });
let failed = 0;
for (const args of charts) {
  const a = run([native], args, folder);
  const b = run([process.execPath, '--no-experimental-fetch', driver], args, folder);
  const differs = [];
  if (a.status !== b.status || a.signal !== b.signal) {
    differs.push(`exit status ${a.status} natively, ${b.status} in WebAssembly`);
  }
  for (const stream of ['out', 'err']) {
    if (!a[stream].equals(b[stream])) {
      const at = firstDifference(a[stream], b[stream]);
      differs.push(`std${stream} differs at byte ${at}: native ` +
                   JSON.stringify(a[stream].subarray(at, at + 60).toString('latin1')) +
                   ', WebAssembly ' +
                   JSON.stringify(b[stream].subarray(at, at + 60).toString('latin1')));
    }
  }
  if (differs.length) {
    ++failed;
    console.log(`DIFFERS: wheelchart ${args.join(' ')}\n  ${differs.join('\n  ')}`);
  }
}
fs.rmSync(folder, { recursive: true, force: true });
console.log(`${charts.length - failed} of ${charts.length} charts the same`);
process.exit(failed ? 1 : 0);
