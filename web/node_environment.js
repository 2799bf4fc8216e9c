// Under node a program of this build sees the environment it was started
// with, as a native one does (WHEELFIT_TEST_SCALE among it).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process === 'object') Object.assign(ENV, process.env);
});
