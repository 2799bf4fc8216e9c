// The page: the form made into wheelchart's arguments, the chart computed in
// a worker as the user types, the answer shown as --format html shows it,
// and every message beside the field it concerns. Nothing is fetched or
// sent anywhere; every text from the user or the engine reaches the page as
// text, the chart as the engine's own escaped markup.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const storageKey = 'wheelchart.lathes';
  const debounceMs = 250;

  // Text fields and the option each stands for, in the command line's order.
  const textOptions = [
    ['wheels', '--wheels'], ['leadscrew', '--leadscrew'], ['gearbox', '--gearbox'],
    ['dial', '--dial'], ['dial-gears', '--dial-gears'], ['clearance', '--clearance'],
    ['max-teeth', '--max-teeth'], ['fixed-driver', '--fixed-driver'], ['require', '--require'],
    ['alternatives', '--alternatives'], ['starts', '--starts'], ['cuts', '--cuts'],
    ['check', '--check'], ['suggest', '--suggest'], ['suggest-pairs', '--suggest-pairs'],
    ['candidates', '--candidates'], ['length', '--length'], ['tolerance', '--tolerance'],
    ['title', '--title'],
  ];
  const checkOptions = [['fewest-changes', '--fewest-changes'], ['within', '--within']];
  const savedFields = ['lathe-name', 'description', 'threads', 'fit',
                       ...checkOptions.map(([id]) => id), ...textOptions.map(([id]) => id)];
  let gearFile = null;  // { name, bytes: Uint8Array }
  let worker = null;
  let busy = null;  // the request the worker is on
  let nextId = 1;
  let timer = null;
  let seriesNames = [];

  // Words as the command line takes them: blanks part them, quotes keep
  // blanks inside one.
  function splitWords(text) {
    const words = [];
    let word = null;
    let quote = null;
    for (const c of text) {
      if (quote) {
        if (c === quote) quote = null;
        else word += c;
      } else if (c === '"' || c === "'") {
        quote = c;
        word = word ?? '';
      } else if (/\s/.test(c)) {
        if (word !== null) words.push(word);
        word = null;
      } else {
        word = (word ?? '') + c;
      }
    }
    if (word !== null) words.push(word);
    return words.map((w) => w.replace(/\0/g, ''));
  }

  function formArguments(format) {
    const args = ['--format', format];
    const files = {};
    const description = $('description').value;
    if (description.trim() !== '') {
      files['lathe.toml'] = description;
      args.push('--lathe', 'lathe.toml');
    }
    if (gearFile) {
      files['GEARS.DAT'] = gearFile.bytes;
      args.push('--gears', 'GEARS.DAT');
    }
    for (const [id, option] of textOptions) {
      const value = $(id).value.replace(/\0/g, '');
      if (value.trim() !== '') args.push(option + '=' + value.trim());
    }
    const trains = [...document.querySelectorAll('input[name=train]:checked')].map((c) => c.value);
    if (trains.length) args.push('--train=' + trains.join(','));
    if ($('fit').value) args.push('--fit=' + $('fit').value);
    for (const [id, option] of checkOptions) if ($(id).checked) args.push(option);
    const series = [...document.querySelectorAll('input[name=series]:checked')].map((c) => c.value);
    if (series.length) args.push('--series=' + series.join(','));
    args.push('--', ...splitWords($('threads').value));
    return { args, files };
  }

  function fieldLabel(field) {
    const label = field.querySelector('label, .label');
    return label ? label.textContent.trim() : '';
  }

  // The field a message concerns: the option it names, or the file it read.
  function fieldFor(message) {
    if (/^wheelchart: usage:/.test(message)) return document.querySelector('[data-option=THREAD]');
    for (const field of document.querySelectorAll('[data-option]')) {
      const option = field.dataset.option;
      if (option.startsWith('--') && new RegExp(option + '(?![a-z-])').test(message)) return field;
    }
    if (/GEARS\.DAT/.test(message)) return document.querySelector('[data-option="--gears"]');
    if (/lathe\.toml/.test(message)) return document.querySelector('[data-option="--lathe"]');
    if (/thread|THREAD/.test(message)) return document.querySelector('[data-option=THREAD]');
    return null;
  }

  // A message names the field as the form shows it, not the option.
  function forField(message, field) {
    let text = message.replace(/^wheelchart: /, '');
    for (const f of document.querySelectorAll('[data-option^="--"]')) {
      text = text.replace(new RegExp(f.dataset.option + '(?![a-z-])', 'g'), '"' + fieldLabel(f) + '"');
    }
    return text;
  }

  function clearMessages() {
    for (const p of document.querySelectorAll('.field .message')) p.textContent = '';
    for (const f of document.querySelectorAll('.field.bad')) f.classList.remove('bad');
    $('messages').replaceChildren();
  }

  function showMessages(err, failed) {
    for (const line of err.split('\n').filter((l) => l !== '')) {
      const field = failed ? fieldFor(line) : null;
      if (field) {
        field.classList.add('bad');
        const p = field.querySelector('.message');
        p.textContent = (p.textContent ? p.textContent + '\n' : '') + forField(line, field);
      } else {
        const p = document.createElement('p');
        p.textContent = line.replace(/^wheelchart: /, '');
        $('messages').append(p);
      }
    }
  }

  // The chart page's style and body, shown in this page; the engine wrote
  // and escaped every text in them.
  function showChart(html) {
    // What is not a page (a train checked, wheels suggested) is shown as text.
    if (!html.startsWith('<!DOCTYPE html>')) {
      const pre = document.createElement('pre');
      pre.textContent = html;
      $('chart-style').textContent = '';
      $('chart').replaceChildren(pre);
      return;
    }
    const doc = new DOMParser().parseFromString(html, 'text/html');
    $('chart-style').textContent = [...doc.querySelectorAll('style')].map((s) => s.textContent).join('\n');
    for (const s of doc.querySelectorAll('script, style')) s.remove();
    $('chart').replaceChildren(...[...doc.body.childNodes].map((n) => document.importNode(n, true)));
    document.title = doc.title || document.title;
  }

  function setStatus(text, progress) {
    $('status-text').textContent = text;
    const bar = $('progress');
    bar.hidden = progress === undefined;
    if (progress !== undefined) bar.value = progress;
    $('stop').disabled = busy === null;
  }

  function download(name, type, data) {
    const url = URL.createObjectURL(new Blob([data], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // What the page is doing, for whoever drives it: idle, waiting (for the
  // typing to pause) or working.
  function setState(state) {
    document.body.dataset.state = state;
  }

  function onResult(r) {
    busy = null;
    setState('idle');
    if (r.kind === 'csv') {
      if (r.status === 0) download('chart.csv', 'text/csv', r.out);
      else showMessages(r.err, true);
      setStatus(r.status === 0 ? 'CSV made' : 'No CSV');
      return;
    }
    clearMessages();
    showMessages(r.err, r.status !== 0);
    if (r.status === 0) {
      showChart(r.out);
      setStatus('');
      // How long the chart took from its request, for whoever measures the page.
      document.dispatchEvent(new CustomEvent('chart-shown', { detail: { ms: performance.now() - r.asked } }));
    } else {
      $('chart').replaceChildren();
      setStatus('No chart: see the message above');
      document.dispatchEvent(new CustomEvent('chart-refused'));
    }
  }

  function startWorker() {
    const text = $('engine-script').textContent + '\n' + $('worker-script').textContent;
    const url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => {
      const m = event.data;
      if (m.type === 'ready') {
        if (!seriesNames.length) makeSeries(m.series);
        return;
      }
      if (!busy || m.id !== busy.id) return;
      if (m.type === 'progress') {
        setStatus(`Working: ${m.done} of ${m.total} rows`, m.total ? m.done / m.total : 0);
      } else if (m.type === 'done') {
        onResult({ ...m, asked: busy.asked });
      }
    };
  }

  // A worker still on an older chart is ended: only the newest one counts.
  function request(kind) {
    if (busy) {
      worker.terminate();
      startWorker();
    }
    const { args, files } = formArguments(kind === 'csv' ? 'csv' : 'html');
    busy = { id: nextId++, kind, asked: performance.now() };
    setState('working');
    setStatus('Working', 0);
    worker.postMessage({ id: busy.id, kind, args, files });
  }

  function stop() {
    if (!busy) return;
    worker.terminate();
    busy = null;
    setState('idle');
    startWorker();
    setStatus('Stopped; change the form to start again');
  }

  // A chart still being worked out for the form as it was is stale the moment
  // the form changes: it is ended, so that it is never shown.
  function scheduleChart() {
    clearTimeout(timer);
    if (busy && busy.kind === 'chart') {
      worker.terminate();
      busy = null;
      startWorker();
    }
    setState('waiting');
    timer = setTimeout(() => request('chart'), debounceMs);
  }

  function makeSeries(names) {
    seriesNames = names;
    const box = $('series');
    for (const name of names) {
      const label = document.createElement('label');
      label.className = 'check';
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.name = 'series';
      input.value = name;
      label.append(input, name);
      box.append(label);
    }
  }

  // Lathes kept in this browser's storage, by name.
  function savedLathes() {
    try {
      return JSON.parse(localStorage.getItem(storageKey) || '{}') || {};
    } catch (e) {
      return {};
    }
  }

  function listLathes() {
    const select = $('saved-lathes');
    const names = Object.keys(savedLathes()).sort();
    select.replaceChildren(...(names.length ? names : ['']).map((n) => {
      const o = document.createElement('option');
      o.value = n;
      o.textContent = n || '(none)';
      return o;
    }));
  }

  function formState() {
    const state = {};
    for (const id of savedFields) {
      const e = $(id);
      state[id] = e.type === 'checkbox' ? e.checked : e.value;
    }
    state.trains = [...document.querySelectorAll('input[name=train]:checked')].map((c) => c.value);
    state.series = [...document.querySelectorAll('input[name=series]:checked')].map((c) => c.value);
    if (gearFile) state.gearFile = { name: gearFile.name, bytes: Array.from(gearFile.bytes) };
    return state;
  }

  function setFormState(state) {
    for (const id of savedFields) {
      const e = $(id);
      if (!(id in state)) continue;
      if (e.type === 'checkbox') e.checked = Boolean(state[id]);
      else e.value = String(state[id]);
    }
    for (const c of document.querySelectorAll('input[name=train]')) c.checked = (state.trains || []).includes(c.value);
    for (const c of document.querySelectorAll('input[name=series]')) c.checked = (state.series || []).includes(c.value);
    gearFile = state.gearFile ? { name: state.gearFile.name, bytes: new Uint8Array(state.gearFile.bytes) } : null;
    $('gear-file-name').textContent = gearFile ? gearFile.name : '';
  }

  function saveLathe() {
    const name = $('lathe-name').value.trim() || 'my lathe';
    const lathes = savedLathes();
    lathes[name] = formState();
    try {
      localStorage.setItem(storageKey, JSON.stringify(lathes));
      setStatus(`Saved "${name}" in this browser`);
    } catch (e) {
      setStatus('This browser would not keep the lathe: ' + String(e));
    }
    listLathes();
    $('saved-lathes').value = name;
  }

  // The lathe description to download: the one given, else one written from
  // the form's wheels and leadscrew or gearbox.
  function descriptionText() {
    if ($('description').value.trim() !== '') return $('description').value;
    const quoted = (s) => JSON.stringify(s);
    const lines = [];
    if ($('lathe-name').value.trim()) lines.push('name = ' + quoted($('lathe-name').value.trim()));
    const wheels = [];
    for (const part of $('wheels').value.split(',')) {
      const range = part.trim().match(/^(\d+)\.\.(\d+)$/);
      if (range) for (let t = Number(range[1]); t <= Number(range[2]) && wheels.length < 1000; ++t) wheels.push(t);
      else if (/^\d+(\.\d+)?$/.test(part.trim())) wheels.push(Number(part.trim()));
    }
    if (wheels.length) lines.push('wheels = [' + wheels.join(', ') + ']');
    if ($('leadscrew').value.trim()) lines.push('leadscrew = ' + quoted($('leadscrew').value.trim()));
    const gearbox = $('gearbox').value.split(',').map((s) => s.trim()).filter((s) => s);
    if (gearbox.length) lines.push('gearbox = [' + gearbox.map(quoted).join(', ') + ']');
    return lines.join('\n') + '\n';
  }

  function readFile(input, asText, then) {
    const file = input.files && input.files[0];
    if (!file) return;
    const reader = new FileReader();
    reader.onload = () => then(file.name, asText ? reader.result : new Uint8Array(reader.result));
    if (asText) reader.readAsText(file);
    else reader.readAsArrayBuffer(file);
  }

  $('lathe-form').addEventListener('input', (e) => {
    if (e.target.type !== 'file') scheduleChart();
  });
  $('lathe-form').addEventListener('submit', (e) => e.preventDefault());
  $('stop').addEventListener('click', stop);
  $('print').addEventListener('click', () => window.print());
  $('download-csv').addEventListener('click', () => request('csv'));
  $('download-description').addEventListener('click',
    () => download(($('lathe-name').value.trim() || 'lathe') + '.toml', 'application/toml', descriptionText()));
  $('save-lathe').addEventListener('click', saveLathe);
  $('load-lathe').addEventListener('click', () => {
    const state = savedLathes()[$('saved-lathes').value];
    if (state) {
      setFormState(state);
      scheduleChart();
    }
  });
  $('delete-lathe').addEventListener('click', () => {
    const lathes = savedLathes();
    delete lathes[$('saved-lathes').value];
    localStorage.setItem(storageKey, JSON.stringify(lathes));
    listLathes();
  });
  $('gear-file').addEventListener('change', () => readFile($('gear-file'), false, (name, bytes) => {
    gearFile = { name, bytes };
    $('gear-file-name').textContent = name;
    scheduleChart();
  }));
  $('clear-gear-file').addEventListener('click', () => {
    gearFile = null;
    $('gear-file').value = '';
    $('gear-file-name').textContent = '';
    scheduleChart();
  });
  // A description loaded whole holds the lathe: the form's own wheels and
  // leadscrew would replace its values.
  $('description-file').addEventListener('change', () => readFile($('description-file'), true, (name, text) => {
    $('description').value = text;
    $('wheels').value = '';
    $('leadscrew').value = '';
    scheduleChart();
  }));

  listLathes();
  startWorker();
  scheduleChart();
})();
