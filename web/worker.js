// The chart's engine in a worker of its own, so that the page never waits
// on a chart: each request is one run of wheelchart with the form's
// arguments, in a folder holding the files the user gave.
'use strict';
let engine = null;
let current = 0;
const folder = '/lathe';
const fileNames = ['GEARS.DAT', 'lathe.toml'];

function runChart(request) {
  const FS = engine.FS;
  for (const name of fileNames) {
    const data = request.files[name];
    if (data !== undefined) FS.writeFile(name, data);
    else if (FS.analyzePath(name).exists) FS.unlink(name);
  }
  const joined = request.args.map((a) => a + '\0').join('');
  const size = engine.lengthBytesUTF8(joined) + 1;
  const at = engine._malloc(size);
  engine.stringToUTF8(joined, at, size);
  let status;
  try {
    status = engine._wheelchart_run(at, request.args.length);
  } finally {
    engine._free(at);
  }
  return {
    status,
    out: engine.UTF8ToString(engine._wheelchart_output()),
    err: engine.UTF8ToString(engine._wheelchart_messages()),
  };
}

const started = WheelchartEngine({
  print: () => {},
  printErr: () => {},
  onProgress: (done, total) => postMessage({ type: 'progress', id: current, done, total }),
}).then((module) => {
  engine = module;
  engine.FS.mkdir(folder);
  engine.FS.chdir(folder);
  const series = engine.UTF8ToString(engine._wheelchart_series()).split(',');
  postMessage({ type: 'ready', series });
});

onmessage = (event) => {
  started.then(() => {
    const request = event.data;
    current = request.id;
    let result;
    try {
      result = runChart(request);
    } catch (e) {
      result = { status: 1, out: '', err: 'wheelchart: internal error: ' + String(e) + '\n' };
    }
    postMessage({ type: 'done', id: request.id, kind: request.kind, ...result });
  });
};
