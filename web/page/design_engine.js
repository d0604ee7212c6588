// The design view's calls of the engine (rectifier-design.js, the engine that the
// command line runs, compiled to WebAssembly), for the page's thread and for the
// computation's own (design_worker.js) alike; every call is synchronous:
//   runDesign(program, fields, output, width)
//       -> { status, designs, loadPoints, output, errors, files }
//     program: the module; width: the picture's, in pixels.
//     fields: { optionName: text } of the form's own options (the command line's long
//       names); an empty text leaves the option out; any other name, a NUL or a lone
//       surrogate is refused as a value is.
//     output: 'records' (the view's JSON records, with the picture as
//       files.get('rectifier.svg')), 'json' or 'csv' (the bytes of -o json, and of
//       -o csv with its units), or 'netlists' (files.get('rectifier.cir'), or
//       'rectifier-1.cir', ... for several designs), or 'corners' (the one design's worst
//       corners: { heading, error, corners: [{ figure, unit, nominal, worst, corner }] }).
//     It throws an Error with the refusal's line ("rectifier: --ripple 0.5: must be at
//     least 1 %"), or one with `tooLarge` set for a sweep beyond the page's limits.
(() => {
'use strict';

// How much one computation may ask for before the page declines it.
const designLimit = 200;
const loadPointLimit = 20000;
const tooLarge = -1;  // the status of a run that was declined
const outputs = { records: 0, json: 1, csv: 2, netlists: 3, corners: 4 };  // as the engine's bridge numbers them

// A text with a UTF-16 surrogate that has no partner: it stands for no character, and
// the engine's UTF-8 could not hold it.
const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

// The engine's run of the form's `fields` for `output` in `program` (the module), the
// picture `width` pixels wide, its texts and files taken.
function runEngine(program, fields, output, width) {
  const allocated = [];
  const allocate = (size) => {
    const at = program._malloc(Math.max(size, 1));
    allocated.push(at);
    return at;
  };
  // Each text as UTF-8 with its length in bytes, so that a NUL in it reaches the rules.
  const texts = (values) => {
    const pointers = allocate(4 * values.length);
    const lengths = allocate(4 * values.length);
    values.forEach((value, i) => {
      const size = program.lengthBytesUTF8(value);
      const at = allocate(size + 1);
      program.stringToUTF8(value, at, size + 1);
      program.setValue(pointers + 4 * i, at, 'i32');
      program.setValue(lengths + 4 * i, size, 'i32');
    });
    return [pointers, lengths];
  };
  const given = Object.entries(fields).filter(([, value]) => value !== '' && value !== undefined && value !== null)
    .map(([name, value]) => [name, String(value)]);
  const [names, nameLengths] = texts(given.map(([name]) => name));
  const [values, valueLengths] = texts(given.map(([, value]) => value));
  const run = program._rectifierDesignView(names, nameLengths, values, valueLengths, given.length, outputs[output],
                                           designLimit, loadPointLimit, width);
  allocated.forEach((at) => program._free(at));
  const result = {
    status: program._rectifierViewStatus(run),
    designs: program._rectifierViewDesigns(run),
    loadPoints: program._rectifierViewLoadPoints(run),
    output: program.UTF8ToString(program._rectifierViewOutput(run)),
    errors: program.UTF8ToString(program._rectifierViewErrors(run)),
    files: new Map(),
  };
  for (let i = 0; i < program._rectifierViewFileCount(run); ++i) {
    result.files.set(program.UTF8ToString(program._rectifierViewFileName(run, i)),
                     program.UTF8ToString(program._rectifierViewFileText(run, i)));
  }
  program._rectifierViewFree(run);
  return result;
}

// The engine's run for `fields`; throws the refusal line of a refused value or field,
// or the page's note for a computation too large for it.
function runDesign(program, fields, output, width) {
  for (const [name, value] of Object.entries(fields)) {
    if (typeof value === 'string' && loneSurrogate.test(value)) {
      const shown = value.replace(/[\uD800-\uDFFF]/g, (c) => `\\u${c.charCodeAt(0).toString(16).toUpperCase()}`);
      throw new Error(`rectifier: --${name} ${shown}: holds a lone surrogate, which is no character`);
    }
  }
  const run = runEngine(program, fields, output, width);
  if (run.status === tooLarge) {
    const error = new Error(`these inputs ask for ${run.designs} designs and ${run.loadPoints} load points; ` +
                            `the page computes up to ${designLimit} designs and ${loadPointLimit} load points ` +
                            'at a time (the command line has no such limit)');
    error.tooLarge = true;
    throw error;
  }
  if (run.status === 2) throw new Error(run.errors.trimEnd());
  return run;
}

self.rectifierEngine = { runDesign, designLimit, loadPointLimit };
})();
