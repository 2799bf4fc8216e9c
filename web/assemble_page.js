// Builds wheelchart.html from its parts: the page, its style and scripts,
// the engine (the WebAssembly module as one script), and the licence
// notices of everything it holds, since the page travels alone.
// Usage: node assemble_page.js OUT TEMPLATE CSS PAGE_JS WORKER_JS ENGINE_JS
//            VERSION PROJECT_LICENSE TOMLPP_COPYRIGHT EMSCRIPTEN_COPYRIGHT APACHE_2_0
'use strict';
const fs = require('fs');

const [out, template, css, pageJs, workerJs, engineJs, version, projectLicence, tomlCopyright,
       emscriptenCopyright, apacheLicence] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8');

function fail(message) {
  console.error(`assemble_page.js: ${message}`);
  process.exit(1);
}

// What the page's runtime is built from, as Debian's copyright file of
// emscripten states it: the runtime itself, the C and C++ libraries.
const linked = ['system/lib/libc/musl/*', 'system/lib/libcxx/*', 'system/lib/libcxxabi/*',
                'system/lib/compiler-rt/*'];
function emscriptenNotices(text) {
  const stanzas = text.split(/\n\s*\n/);
  const kept = stanzas.filter((s) => {
    if (!s.startsWith('Files:')) return false;
    const files = s.split(/\nCopyright:/)[0];
    return /^Files:\s*\n?\s*\*\s*$/.test(files) || linked.some((f) => files.includes(f));
  });
  const licences = new Set();
  for (const s of kept) {
    const m = s.match(/^License:\s*(.+)$/m);
    if (m) for (const name of m[1].split(/\s+or\s+|\s+and\s+/)) licences.add(name.trim());
  }
  const texts = stanzas.filter((s) => {
    const m = s.match(/^License:\s*(.+)$/);
    return m && licences.has(m[1].trim()) && !s.startsWith('Files:');
  });
  if (kept.length < 2) fail('the emscripten copyright file does not name its libraries');
  return [...kept, ...texts].join('\n\n');
}

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// A script's text inside the page: nothing in it may end or open an element.
function scriptText(name, text) {
  if (/<\/script|<!--|<script/i.test(text)) fail(`${name} holds markup that would end its script`);
  return text;
}

const notices = [
  '== wheelfit (this page and its engine)\n\n' + read(projectLicence),
  '== toml++ (reads the lathe description)\n\n' + read(tomlCopyright),
  '== Emscripten: the runtime, and the C and C++ libraries compiled into the engine\n\n' +
      emscriptenNotices(read(emscriptenCopyright)),
  '== Apache License 2.0 (for the C++ library, with the LLVM exception)\n\n' + read(apacheLicence),
].join('\n\n');

const parts = {
  '@PAGE_STYLE@': read(css),
  '@PAGE_SCRIPT@': scriptText('page.js', read(pageJs)),
  '@WORKER_SCRIPT@': scriptText('worker.js', read(workerJs)),
  '@ENGINE_SCRIPT@': scriptText('the engine', read(engineJs)),
  '@VERSION@': escapeHtml(version),
  '@NOTICES@': escapeHtml(notices),
};
let page = read(template);
for (const [marker, text] of Object.entries(parts)) {
  if (!page.includes(marker)) fail(`the template has no ${marker}`);
  page = page.split(marker).join(text);
}
fs.writeFileSync(out, page);
