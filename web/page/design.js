// The design view: a form of the design's options, and on every valid change the
// figures, the load table and the plot, computed by the engine that the command line
// runs (rectifier-design.js, compiled to WebAssembly).
//
// What this script takes from the engine (runDesign below; every call is synchronous):
//   runDesign(fields, output) -> { status, designs, loadPoints, output, errors, files }
//     fields: { optionName: text } of the form's own options (the `designOptions`
//       names: the command line's long names); an empty text leaves the option out;
//       any other name, a NUL or a lone surrogate is refused as a value is.
//     output: 'records' (the view's JSON records, with the picture as
//       files.get('rectifier.svg')), 'json' or 'csv' (the bytes of -o json / -o csv),
//       or 'netlists' (files.get('rectifier.cir'), or 'rectifier-1.cir', ... for
//       several designs).
//     It throws an Error with the refusal's line ("rectifier: --ripple 0.5: must be at
//     least 1 %"), or one with `tooLarge` set for a sweep beyond the page's limits.
//   A record is one design: { heading, groups: [{ heading, figures: [{ key, label,
//     text }] }], load: { columns: [heading], rows: [[cell]] } }, the figures as the
//     text format words and rounds them, grouped and labelled by the engine's table of
//     figures (Design, Working, Ratings).
// Scripts get the JSON of -o json through window.rectifierDesign(fields).
(() => {
'use strict';

// The form's fields: the command line's long option names, in the order of its help
// (the browser test holds the list to the help: every option but the files' and the
// simulation's).
// `value`: what the form starts with; `sample`: a value the command line takes,
// standing in while another field's value is checked (none: the option left out);
// `checkedAfter`: fields whose value the option's test needs.
const designOptions = [
  { name: 'circuit', label: 'Circuit', value: 'bridge', sample: 'bridge',
    choices: ['half-wave', 'centre-tap', 'bridge', 'doubler', 'dual'],
    hint: 'half-wave, centre-tap, bridge, doubler, dual (the ± supply) or 1 to 4' },
  { name: 'voltage', label: 'Rectified voltage U0', unit: 'V', value: '12', sample: '12' },
  { name: 'current', label: 'Rated load current I0', unit: 'A', value: '1', sample: '1' },
  { name: 'core', label: 'Core type', value: 'SHL', sample: 'SHL', choices: ['SHL', 'OL', 'PL'],
    hint: 'SHL, OL, PL (or ШЛ, ОЛ, ПЛ)' },
  { name: 'ripple', label: 'Permitted ripple', unit: '%', value: '5', sample: '5', hint: 'at least 1' },
  { name: 'load', label: 'Load currents', unit: 'A', value: '0,0.5:1.5:0.5', checkedAfter: ['current'],
    hint: '0, or 0.1 to 1.5 times I0' },
  { name: 'frequency', label: 'Supply frequency', unit: 'Hz', placeholder: '50' },
  { name: 'diode-drop', label: 'Diode forward voltage', unit: 'V', placeholder: '0.7' },
  { name: 'flux-density', label: 'Core flux density', unit: 'T', placeholder: '1.4' },
  { name: 'mains-tolerance', label: 'Mains tolerance', unit: '%', placeholder: '10', hint: 'either side of nominal' },
  { name: 'negative-current', label: 'Negative rail current', unit: 'A', hint: 'dual: default the positive rail\'s' },
  { name: 'winding-resistance', label: 'Winding resistance', unit: 'ohm', hint: 'measured, in place of the core estimate' },
  { name: 'rated-voltage', label: 'Rated secondary voltage', unit: 'V', hint: 'catalogue: at full load, each half' },
  { name: 'rated-current', label: 'Rated secondary current', unit: 'A', hint: 'or the rated power' },
  { name: 'rated-power', label: 'Rated power', unit: 'VA', hint: 'of the whole secondary' },
  { name: 'no-load-voltage', label: 'No load secondary voltage', unit: 'V', hint: 'or the regulation' },
  { name: 'regulation', label: 'Regulation', unit: '%' },
  { name: 'regulation-of', label: 'Regulation over', placeholder: 'full-load', hint: 'full-load or no-load' },
  { name: 'mains-voltage', label: 'Mains voltage', unit: 'V', hint: 'the primary side' },
  { name: 'regulator', label: 'Regulator', hint: '7812, LM317 or LDO' },
  { name: 'regulator-output', label: 'Regulator output', unit: 'V' },
  { name: 'regulator-dropout', label: 'Regulator dropout', unit: 'V' },
  { name: 'minimum-input', label: 'Regulator minimum input', unit: 'V', hint: 'or output and dropout' },
  { name: 'diode', label: 'Diodes of the netlist', placeholder: 'smallest silicon class',
    hint: 'si-1a, si-3a, si-6a, bridge-25a, fast-1a, schottky-1a, schottky-3a, fitted, or IS=7.03n N=1.81 RS=0.034' },
  { name: 'leakage-inductance', label: 'Leakage inductance', unit: 'H', placeholder: 'estimated',
    hint: 'of the netlist\'s transformer, referred to the secondary' },
  { name: 'esr', label: 'Capacitor ESR', unit: 'ohm', placeholder: 'estimated', hint: 'of each capacitor of the netlist' },
  { name: 'capacitor-tolerance', label: 'Capacitor tolerance', unit: '%', placeholder: '20',
    hint: 'either side, in the netlist\'s comments' },
  { name: 'digits', label: 'Digits shown', placeholder: '4', hint: 'of the figures shown; the files keep every digit' },
];

// How much one computation may ask for before the page declines it.
const designLimit = 200;
const loadPointLimit = 20000;
const tooLarge = -1;  // the status of a run that was declined
const outputs = { records: 0, json: 1, csv: 2, netlists: 3 };  // as the engine's bridge numbers them
const plotFile = 'rectifier.svg';

let program = null;  // the WebAssembly module, once it has loaded

// A text with a UTF-16 surrogate that has no partner: it stands for no character, and
// the engine's UTF-8 could not hold it.
const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

// The engine's run of the form's `fields` for `output`, its texts and files taken.
function runEngine(fields, output) {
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
                                           designLimit, loadPointLimit);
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
function runDesign(fields, output) {
  for (const [name, value] of Object.entries(fields)) {
    if (typeof value === 'string' && loneSurrogate.test(value)) {
      const shown = value.replace(/[\uD800-\uDFFF]/g, (c) => `\\u${c.charCodeAt(0).toString(16).toUpperCase()}`);
      throw new Error(`rectifier: --${name} ${shown}: holds a lone surrogate, which is no character`);
    }
  }
  const run = runEngine(fields, output);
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

// What `rectifier design ... -o json` writes for `fields` (the form's option names and
// the strings as typed).
function rectifierDesign(fields) {
  return runDesign(fields, 'json').output;
}

// --- the form ---------------------------------------------------------------

const form = document.getElementById('design-form');
const note = document.getElementById('design-note');
const results = document.getElementById('design-results');
const files = document.getElementById('design-files');
const netlists = document.getElementById('netlist-files');
const inputs = new Map();
const messages = new Map();

function element(tag, text, attributes = {}) {
  const made = document.createElement(tag);
  if (text !== undefined) made.textContent = text;
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  return made;
}

function addField(option) {
  const id = `field-${option.name}`;
  const row = element('div', undefined, { class: 'field' });
  const label = element('label', option.unit ? `${option.label}, ${option.unit}` : option.label, { for: id });
  const input = element('input', undefined, {
    id, name: option.name, type: 'text', autocomplete: 'off', spellcheck: 'false', 'aria-describedby': `${id}-message`,
  });
  input.value = option.value ?? '';
  if (option.placeholder) input.placeholder = option.placeholder;
  if (option.choices) {
    const list = element('datalist', undefined, { id: `${id}-choices` });
    for (const choice of option.choices) list.appendChild(element('option', undefined, { value: choice }));
    input.setAttribute('list', list.id);
    row.appendChild(list);
  }
  const message = element('span', option.hint ?? '', { id: `${id}-message`, class: 'message' });
  row.append(label, input, message);
  document.getElementById('design-fields').appendChild(row);
  inputs.set(option.name, input);
  messages.set(option.name, message);
}

function formFields() {
  return Object.fromEntries([...inputs].map(([name, input]) => [name, input.value]));
}

function showMessage(name, text) {
  const option = designOptions.find((o) => o.name === name);
  messages.get(name).textContent = text ?? option.hint ?? '';
  messages.get(name).classList.toggle('refused', text !== undefined);
  inputs.get(name).setAttribute('aria-invalid', text !== undefined ? 'true' : 'false');
}

// The field a refusal line is about: the first of its options that the form has.
function fieldOfRefusal(line) {
  for (const [, name] of line.matchAll(/--([a-z-]+)/g)) if (inputs.has(name)) return name;
  return null;
}

// Each field's refusal: the command line tells the first refused value, so each one
// it names is set aside (its sample value stands in) and the rest checked again.
function refusalsOf(fields, first) {
  const refusals = new Map();
  let line = first.message;
  for (let name = fieldOfRefusal(line); name && !refusals.has(name); name = fieldOfRefusal(line)) {
    refusals.set(name, line.replace(/^rectifier: /, ''));
    const option = designOptions.find((o) => o.name === name);
    fields = { ...fields, [name]: option.sample ?? '' };
    for (const later of designOptions) if (later.checkedAfter?.includes(name)) fields[later.name] = '';
    try {
      rectifierDesign(fields);
      break;
    } catch (refusal) {
      line = refusal.message;
    }
  }
  return { refusals, unplaced: refusals.size === 0 ? first.message : null };
}

let shown = null;  // the inputs and outputs of the results shown

function compute() {
  const fields = formFields();
  for (const name of inputs.keys()) showMessage(name);
  note.hidden = true;
  let run;
  try {
    run = runDesign(fields, 'records');
  } catch (refusal) {
    const { refusals, unplaced } = refusal.tooLarge ? { refusals: new Map(), unplaced: refusal.message } : refusalsOf(fields, refusal);
    for (const [name, text] of refusals) showMessage(name, text);
    note.textContent = unplaced ?? 'Nothing is computed until every value is accepted.';
    note.hidden = false;
    shown = null;
    results.replaceChildren();
    files.hidden = true;
    netlists.hidden = true;
    return;
  }
  shown = { fields, svg: run.files.get(plotFile), designs: run.designs };
  showResults(JSON.parse(run.output), shown.svg);
  files.hidden = false;
  netlists.hidden = true;
}

// --- the results --------------------------------------------------------------

// The figures of a record under their headings, each [label, text], in the text
// format's order.
const groupedFigures = (design) => design.groups.map((group) => [group.heading, group.figures.map((f) => [f.label, f.text])]);

// A table under its caption, or under the heading `labelledBy` names.
function table(caption, head, body, rowHeadings, kind = 'rows', labelledBy = null) {
  const made = element('table', undefined, { class: kind });
  if (labelledBy) made.setAttribute('aria-labelledby', labelledBy);
  else made.appendChild(element('caption', caption));
  if (head) {
    const row = element('tr');
    for (const cell of head) row.appendChild(element('th', cell, { scope: 'col' }));
    made.appendChild(element('thead')).appendChild(row);
  }
  const tbody = made.appendChild(element('tbody'));
  for (const cells of body) {
    const row = tbody.appendChild(element('tr'));
    cells.forEach((cell, i) => row.appendChild(i === 0 && rowHeadings ? element('th', cell, { scope: 'row' }) : element('td', cell)));
  }
  const frame = element('div', undefined, { class: 'table-frame' });
  frame.appendChild(made);
  return frame;
}

// One row a design: its heading, then its figures under the labels of all designs.
// The labels are grouped under the figures' headings, a row of them above the labels.
function sweepTable(designs) {
  const labelsUnder = new Map();  // heading: labels, each group's in the order met
  for (const design of designs) {
    for (const [heading, figures] of groupedFigures(design)) {
      const labels = labelsUnder.get(heading) ?? labelsUnder.set(heading, []).get(heading);
      for (const [label] of figures) if (!labels.includes(label)) labels.push(label);
    }
  }
  const groups = [...labelsUnder].map(([heading, labels]) => [heading, labels.map((label) => [label])]);
  const ordered = groups.flatMap(([, figures]) => figures.map(([label]) => label));
  const rows = designs.map((design) => {
    const values = new Map(groupedFigures(design).flatMap(([, figures]) => figures));
    return [design.heading, ...ordered.map((label) => values.get(label) ?? '')];
  });
  const made = table(`${designs.length} designs`, ['design', ...ordered], rows, true);
  const headings = element('tr', undefined, { class: 'groups' });
  headings.appendChild(element('td'));
  for (const [heading, figures] of groups) {
    headings.appendChild(element('th', heading, { scope: 'colgroup', colspan: String(figures.length) }));
  }
  made.querySelector('thead').prepend(headings);
  return made;
}

// The figures of one design, a table under each of their headings.
function figureTables(design) {
  return groupedFigures(design).flatMap(([heading, rows]) => {
    const id = `figures-${heading.toLowerCase()}`;
    return [element('h3', heading, { id }), table(heading, ['figure', 'value'], rows, true, 'figures', id)];
  });
}

// A design's load table under the heading or summary `labelledBy` names.
const loadTable = (design, labelledBy) => table(null, design.load.columns, design.load.rows, false, 'rows', labelledBy);

// The rows of a sweep's load tables shown open; with more, each design's is closed
// until the user opens it.
const openLoadRows = 40;

// A sweep's load tables, one a design under its heading.
function sweepLoadTables(designs) {
  const withLoad = designs.filter((design) => design.load.rows.length > 0);
  if (withLoad.length === 0) return [];
  const open = withLoad.reduce((rows, design) => rows + design.load.rows.length, 0) <= openLoadRows;
  const parts = withLoad.map((design, i) => {
    const details = element('details', undefined, { class: 'load' });
    details.open = open;
    details.append(element('summary', design.heading, { id: `load-${i + 1}` }), loadTable(design, `load-${i + 1}`));
    return details;
  });
  return [element('h3', 'Load characteristics'), ...parts];
}

function showResults(designs, svg) {
  const parts = [];
  if (designs.length === 1) {
    const [design] = designs;
    parts.push(element('h2', design.heading), ...figureTables(design));
    if (design.load.rows.length > 0) parts.push(element('h3', 'Load characteristic', { id: 'load' }), loadTable(design, 'load'));
  } else {
    parts.push(sweepTable(designs), ...sweepLoadTables(designs));
  }
  if (svg) {
    const figure = element('figure', undefined, { class: 'plot' });
    const image = element('img', undefined, { alt: 'Load characteristic: output voltage against load current, a curve a design' });
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
    figure.appendChild(image);
    parts.push(figure);
  }
  results.replaceChildren(...parts);
}

// --- the files ------------------------------------------------------------------

function download(name, type, text) {
  const link = element('a', undefined, { download: name });
  link.href = URL.createObjectURL(new Blob([text], { type }));
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The netlists of the designs shown: one file, or with several designs one link each,
// named as the command line names them (rectifier-1.cir, ...).
function offerNetlists() {
  const run = runDesign(shown.fields, 'netlists');
  if (shown.designs === 1) {
    if (run.files.has('rectifier.cir')) download('rectifier.cir', 'text/plain', run.files.get('rectifier.cir'));
    return;
  }
  netlists.replaceChildren(...[...run.files].map(([name, text]) => {
    const item = element('li');
    const link = item.appendChild(element('a', name, { download: name }));
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    return item;
  }));
  netlists.hidden = false;
}

const fileMakers = {
  json: () => download('rectifier.json', 'application/json', rectifierDesign(shown.fields)),
  csv: () => download('rectifier.csv', 'text/csv', runDesign(shown.fields, 'csv').output),
  svg: () => download('rectifier.svg', 'image/svg+xml', shown.svg),
  spice: offerNetlists,
};

// --- start ----------------------------------------------------------------------

function startForm() {
  for (const option of designOptions) addField(option);
  let pending = 0;
  form.addEventListener('input', () => {
    clearTimeout(pending);
    pending = setTimeout(compute, 150);
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    clearTimeout(pending);
    compute();
  });
  files.addEventListener('click', (event) => {
    const kind = event.target.closest('button')?.dataset.file;
    if (kind && shown) fileMakers[kind]();
  });
  compute();
}

// The computation loads when the view is first shown; window.rectifierDesign is
// there from then on.
window.rectifierPage.onFirstShow('design', () => {
  window.rectifierPage.loadScript('rectifier-design.js')
    .then(() => window.createRectifierDesign())
    .then((module) => {
      program = module;
      window.rectifierDesign = rectifierDesign;
      startForm();
    });
});
})();
