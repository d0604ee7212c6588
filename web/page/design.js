// The design view: a form of the design's options, and on every valid change the
// figures, the load table and the plot, computed by the engine that the command line
// runs (design_engine.js says what a call of it takes and gives).
//   A record is one design: { heading, inputs: [{ key, label, unit, text }],
//     groups: [{ heading, figures: [{ key, label, text, column, columnUnit, number,
//     unit, part }] }], load: { columns: [heading], rows: [[cell]] } }, the figures as
//     the text format words and rounds them, grouped and labelled by the engine's table
//     of figures (Design, Trough and regulator, Ratings, Working); with the parts list
//     also parts: [{ heading, notes, ratings: [{ label, value, figure, unit, margin,
//     notes }] }], partsWarnings: [text] and asBuilt: { groups } (the supply the parts
//     build, under the design's keys); design_tables.js lays them out.
// Scripts get the JSON of -o json through window.rectifierDesign(fields), a promise.
(() => {
'use strict';

// The form's fields: the command line's long option names, in the order of its help
// (the browser test holds the list to the help: every option but the files' and the
// simulation's).
// `value`: what the form starts with, the command line's own default where it has one;
// `sample`: a value the command line takes, standing in while another field's value is
// checked (none: the option left out); `checkedAfter`: fields whose value the option's
// test needs; `list`: the field takes lists and ranges; `choices`: a choice of one or
// more, as a list, or of one (`single`; a flag is a choice of one, 'true'); `placeholder`:
// what an empty field stands for, where that is no value (a figure estimated from the
// design); `commands`: the commands that take it, where not both; `needs`: the field
// without whose value it is hidden; `section`: the heading it and the fields after it
// stand under; `file`: a file chosen, its text the value (kept out of the address).
const designOptions = [
  { name: 'command', label: 'Compute', value: 'design', sample: 'design', single: true, choices: [
    ['design', 'A design: the parts for U0 and the ripple'], ['check', 'A check: what the parts I have give']] },
  { name: 'circuit', label: 'Circuit', value: 'bridge', sample: 'bridge', choices: [
    ['half-wave', 'Half-wave'], ['centre-tap', 'Centre tap'], ['bridge', 'Bridge'], ['doubler', 'Doubler'],
    ['dual', 'Dual, the ± supply']] },
  { name: 'voltage', label: 'Rectified voltage U0', symbol: 'U0', unit: 'V', value: '12', sample: '12', list: true,
    commands: ['design'], hint: 'Greater than 0' },
  { name: 'current', label: 'Rated load current I0', symbol: 'I0', unit: 'A', value: '1', sample: '1', list: true,
    hint: 'Greater than 0' },
  { name: 'core', label: 'Core', value: 'SHL', sample: 'SHL', choices: [
    ['SHL', 'ШЛ, shell'], ['OL', 'ОЛ, toroidal'], ['PL', 'ПЛ, U-shaped']],
    hint: 'Strip-wound cores; ШЛ and ОЛ give the same figures' },
  { name: 'ripple', label: 'Permitted ripple p', symbol: 'p', unit: '%', value: '5', sample: '5', list: true,
    commands: ['design'], hint: 'At least 1: the output ripples by 2 p/100 U0 peak to peak' },
  { name: 'winding-voltage', label: 'Winding voltage, open circuit', unit: 'V', value: '12', sample: '12', list: true,
    commands: ['check'], hint: 'RMS, each half for the centre tap and dual; empty with the catalogue data: its no-load voltage' },
  { name: 'capacitance', label: 'Filter capacitance C', symbol: 'C', unit: 'µF', value: '4700', sample: '4700', list: true,
    commands: ['check'], hint: 'Greater than 0; each of the two for the doubler and dual' },
  { name: 'load', label: 'Load currents', unit: 'A', value: '0,0.5:1.5:0.5', checkedAfter: ['current'], list: true,
    hint: '0, or 0.1 to 1.5 times I0; empty for none' },
  { name: 'frequency', label: 'Supply frequency', unit: 'Hz', value: '50', list: true, hint: '1 to 1000000' },
  { name: 'diode-drop', label: 'Diode forward voltage', unit: 'V', value: '0.7', list: true, hint: '0.05 to 5' },
  { name: 'flux-density', label: 'Core flux density', unit: 'T', value: '1.4', list: true, hint: '0.05 to 5' },
  { name: 'mains-tolerance', label: 'Mains tolerance', unit: '%', value: '10', list: true,
    hint: '0 to 50, either side of nominal' },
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
  { name: 'digits', label: 'Digits shown', value: '4', hint: '1 to 9 significant digits; the files keep every digit' },
  { name: 'parts', label: 'Parts list', section: 'Parts list', single: true,
    choices: [['true', 'Choose the parts from the standard series']] },
  { name: 'capacitor-series', label: 'Capacitor values', placeholder: 'E6', needs: 'parts', hint: 'E3, E6 or E12' },
  { name: 'ambient', label: 'Ambient temperature', unit: '°C', placeholder: '40', needs: 'parts',
    hint: 'around the capacitor and the rectifier, -40 to 85' },
  { name: 'secondary-fuse', label: 'Secondary fuse', single: true, needs: 'parts',
    choices: [['true', 'A fuse in the secondary too']] },
  { name: 'catalogue', label: 'Catalogue of my own parts', file: true, needs: 'parts',
    hint: 'CSV: a row a part, the columns as the manual\'s PARTS LIST names them; read here, sent nowhere' },
  { name: 'capacitor-tolerance', label: 'Capacitor tolerance', unit: '%', placeholder: '20', sample: '20',
    section: 'Tolerances: the worst corners',
    hint: 'either side, or low and high as -20/+50; the parts list keeps the low side, as does the netlist' },
  { name: 'resistance-tolerance', label: 'Winding resistance tolerance', unit: '%', placeholder: '10', sample: '10',
    hint: 'either side, or -10/+20' },
  { name: 'frequency-tolerance', label: 'Frequency tolerance', unit: '%', placeholder: '0', sample: '0',
    hint: 'either side, or -2/+2' },
  { name: 'diode-drop-range', label: 'Diode forward voltage range', unit: 'V', placeholder: 'the value above',
    hint: 'low:high, for example 0.6:1.1, 0.05 to 5' },
  { name: 'load-range', label: 'Load current range', unit: 'A', placeholder: 'I0',
    hint: 'low:high, 0.1 to 1.5 times I0' },
];

const plotFile = 'rectifier.svg';

// The picture's width in pixels: the command line's, or on a phone the narrowest the
// engine draws, so that its text stays legible at the window's width.
const pictureWidth = () => (matchMedia('(max-width: 44rem)').matches ? 400 : 760);

// The engine, in a thread of its own (design_worker.js) so that a long sweep never
// holds the page; where the page may start none (opened from the disk), in the page's
// own thread. call(fields, output) resolves with the run or rejects with the refusal.
// `first`: the fields of the form as built, whose records are asked for before the
// engine is ready (the worker keeps the request until it is), so that the first result
// does not wait for the view to be shown.
const engine = {
  call: null,
  async start(first) {
    const started = window.rectifierPage.startDesignWorker();
    try {
      if (!started) throw new Error('no worker');
      const call = workerCalls(started.worker);
      let early = first && { key: JSON.stringify(first), run: call(first, 'records') };
      early?.run.catch(() => {});  // the same run is taken, and its refusal said, when the form asks for it
      await started.ready;
      this.call = (fields, output) => {
        const taken = early;
        early = null;
        return taken && output === 'records' && JSON.stringify(fields) === taken.key ? taken.run : call(fields, output);
      };
    } catch {
      await window.rectifierPage.loadScript('design_engine.js');
      await window.rectifierPage.loadScript('rectifier-design.js');
      const program = await window.createRectifierDesign();
      this.call = async (fields, output) => window.rectifierEngine.runDesign(program, fields, output, pictureWidth());
    }
  },
};

// The calls through the worker, each answered by its number.
function workerCalls(worker) {
  const waiting = new Map();
  let next = 0;
  worker.addEventListener('message', ({ data }) => {
    if (!waiting.has(data.id)) return;  // the ready message
    const { done, fail } = waiting.get(data.id);
    waiting.delete(data.id);
    if (data.run) done({ ...data.run, files: new Map(data.run.files) });
    else fail(Object.assign(new Error(data.error.message), { tooLarge: data.error.tooLarge }));
  });
  return (fields, output) => new Promise((done, fail) => {
    waiting.set(++next, { done, fail });
    worker.postMessage({ id: next, fields, output, width: pictureWidth() });
  });
}

// What `rectifier design ... -o json` writes for `fields` (the form's option names and
// the strings as typed), as a promise.
async function rectifierDesign(fields) {
  return (await engine.call(fields, 'json')).output;
}

// --- the form ---------------------------------------------------------------

const form = document.getElementById('design-form');
const note = document.getElementById('design-note');
const results = document.getElementById('design-results');
const files = document.getElementById('design-files');
const netlists = document.getElementById('netlist-files');
const fields = new Map();  // name: { option, read(), write(text), input or group, message, reset }

const { plainRefusal, missingField, circuitPicture, resultParts, cornersParts, varyingInputs } = window.rectifierPage;
const optionOf = (name) => designOptions.find((o) => o.name === name);

function element(tag, text, attributes = {}) {
  const made = document.createElement(tag);
  if (text !== undefined) made.textContent = text;
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  return made;
}

// A choice of one or more (the circuits, the cores): a box each, read as their list.
function choiceField(option, row, id) {
  const group = element('fieldset', undefined, { class: 'choices', id, 'aria-describedby': `${id}-message` });
  group.appendChild(element('legend', option.label));
  const boxes = option.choices.map(([value, label]) => {
    const box = element('input', undefined, { type: option.single && option.choices.length > 1 ? 'radio' : 'checkbox',
                                              name: option.name, value, id: `${id}-${value}` });
    const text = element('label', undefined, { for: box.id });
    text.append(box, ` ${label}`);
    if (option.name === 'circuit') text.appendChild(circuitPicture(value, `${label} rectifier with its filter capacitor`));
    group.appendChild(text);
    return box;
  });
  row.appendChild(group);
  return {
    control: group,
    read: () => boxes.filter((box) => box.checked).map((box) => box.value).join(','),
    write: (text) => {
      const chosen = text.split(',');
      for (const box of boxes) box.checked = chosen.includes(box.value);
    },
  };
}

// A value box with its unit beside it.
function valueField(option, row, id) {
  const label = element('label', option.label, { for: id });
  const box = element('span', undefined, { class: 'box' });
  const input = element('input', undefined, {
    id, name: option.name, type: 'text', autocomplete: 'off', spellcheck: 'false', inputmode: option.list ? 'text' : 'numeric',
    'aria-describedby': `${id}-message${option.list ? ' list-syntax' : ''}`,
  });
  if (option.placeholder) input.placeholder = option.placeholder;
  box.appendChild(input);
  if (option.unit) box.appendChild(element('span', option.unit, { class: 'unit', 'aria-hidden': 'true' }));
  if (option.unit) label.appendChild(element('span', `, ${option.unit}`, { class: 'visually-hidden' }));
  row.append(label, box);
  return { control: input, read: () => input.value, write: (text) => { input.value = text; } };
}

let section = null;  // the fieldset the fields go to, when not the form's own

// A file chosen from the disk, its text the field's value.
function fileField(option, row, id) {
  const label = element('label', option.label, { for: id });
  const input = element('input', undefined, { id, name: option.name, type: 'file', accept: '.csv,text/csv',
                                               'aria-describedby': `${id}-message` });
  let text = '';
  input.addEventListener('change', async (event) => {
    event.stopPropagation();  // the form computes once the text is read
    text = input.files[0] ? await input.files[0].text() : '';
    form.dispatchEvent(new Event('input'));
  });
  row.append(label, input);
  return {
    control: input,
    read: () => text,
    write: (value) => {
      text = value;
      if (value === '') input.value = '';
    },
  };
}

function addField(option) {
  const id = `field-${option.name}`;
  const row = element('div', undefined, { class: 'field' });
  if (option.section) {
    section = element('fieldset', undefined, { class: 'section' });
    section.appendChild(element('legend', option.section));
    document.getElementById('design-fields').appendChild(section);
  }
  const maker = option.choices ? choiceField : option.file ? fileField : valueField;
  const field = maker(option, row, id);
  const reset = element('button', option.value ? `Reset to ${option.value}` : 'Clear', { type: 'button', class: 'reset', hidden: '' });
  reset.addEventListener('click', () => {
    field.write(option.value ?? '');
    form.dispatchEvent(new Event('input'));
  });
  const message = element('span', option.hint ?? '', { id: `${id}-message`, class: 'message' });
  row.append(message, reset);
  (section ?? document.getElementById('design-fields')).appendChild(row);
  fields.set(option.name, { option, ...field, message, reset, row });
  field.write(option.value ?? '');
}

// Whether the field is the form's for the command chosen and the fields it needs.
function inUse(field) {
  const command = fields.get('command').read();
  const { commands, needs } = field.option;
  return (!commands || commands.includes(command)) && (!needs || fields.get(needs).read() !== '');
}

// The fields in use shown, the others hidden.
function showFieldsInUse() {
  for (const field of fields.values()) field.row.hidden = !inUse(field);
}

function formFields() {
  return Object.fromEntries([...fields].filter(([, field]) => inUse(field)).map(([name, field]) => [name, field.read()]));
}

function showMessage(name, text) {
  const field = fields.get(name);
  field.message.textContent = text ?? field.option.hint ?? '';
  field.message.classList.toggle('refused', text !== undefined);
  field.control.setAttribute('aria-invalid', text !== undefined ? 'true' : 'false');
  field.reset.hidden = field.read() === (field.option.value ?? '');
}

// The words at the field for a refusal line of the engine.
function plainWords(line) {
  const missing = missingField(line);
  if (missing && fields.has(missing)) {
    const option = optionOf(missing);
    return { name: missing, text: option.choices ? 'Choose at least one' : `Enter a value, for example ${option.value}` };
  }
  return plainRefusal(line, (name) => optionOf(name)?.symbol ?? optionOf(name)?.label.toLowerCase(),
                      (name) => optionOf(name)?.value ?? '1');
}

// Each field's refusal: the engine tells the first refused value, so each one it names
// is set aside (its sample value stands in) and the rest checked again.
async function refusalsOf(given, first) {
  const refusals = new Map();
  let line = first.message;
  for (let said = plainWords(line); said && fields.has(said.name) && !refusals.has(said.name); said = plainWords(line)) {
    refusals.set(said.name, said.text);
    given = { ...given, [said.name]: optionOf(said.name).sample ?? '' };
    for (const later of designOptions) if (later.checkedAfter?.includes(said.name)) given[later.name] = '';
    try {
      await engine.call(given, 'json');
      break;
    } catch (refusal) {
      line = refusal.message;
    }
  }
  return { refusals, unplaced: refusals.size === 0 ? first.message : null };
}

// --- the address --------------------------------------------------------------

// The inputs that differ from the form's own values, as the address's query: a reload
// or a shared link shows the same design; the view stays in the fragment (#dialogue).
function writeAddress(given) {
  const query = new URLSearchParams();
  for (const [name, value] of Object.entries(given)) {
    if (value !== (optionOf(name).value ?? '') && !optionOf(name).file) query.set(name, value);
  }
  const text = query.toString();
  try {
    history.replaceState(null, '', `${location.pathname}${text ? `?${text}` : ''}${location.hash}`);
  } catch {
    // A page opened from the disk may not change its address: it still computes.
  }
}

function readAddress() {
  for (const [name, value] of new URLSearchParams(location.search)) {
    if (fields.has(name) && !optionOf(name).file) fields.get(name).write(value);
  }
}

// --- computing --------------------------------------------------------------------

let shown = null;  // the inputs and outputs of the results shown

function markOutOfDate(text) {
  note.replaceChildren(element('strong', shown ? 'Out of date. ' : 'Nothing computed. '), text);
  note.hidden = false;
  results.classList.toggle('stale', shown !== null);
  results.setAttribute('aria-describedby', 'design-note');
}

let latest = 0;  // the number of the last computation asked for: only its outcome is shown

// The output says which computation it shows (data-shown), the form which was asked
// for last (data-asked): a script, or a test, waits until they are the same.
async function compute() {
  const number = ++latest;
  form.dataset.asked = String(number);
  const given = formFields();
  writeAddress(given);
  let run;
  try {
    run = await engine.call(given, 'records');
  } catch (refusal) {
    if (number !== latest) return;
    for (const name of fields.keys()) showMessage(name);
    if (refusal.tooLarge) {
      markOutOfDate(refusal.message.replace(/^./, (c) => c.toUpperCase()) + '.');
      results.dataset.shown = String(number);
      return;
    }
    const { refusals, unplaced } = await refusalsOf(given, refusal);
    if (number !== latest) return;
    for (const [name, text] of refusals) showMessage(name, text);
    const named = [...refusals].map(([name, text]) => `${optionOf(name).label}: ${text}`).join('; ');
    markOutOfDate(unplaced ?? `${shown ? 'The results are for the last accepted inputs. ' : ''}Refused: ${named}.`);
    results.dataset.shown = String(number);
    return;
  }
  if (number !== latest) return;
  for (const name of fields.keys()) showMessage(name);
  const records = JSON.parse(run.output);
  shown = { fields: given, svg: run.files.get(plotFile), designs: run.designs, stem: fileStem(records) };
  note.hidden = true;
  results.classList.remove('stale');
  results.removeAttribute('aria-describedby');
  results.replaceChildren(...resultParts(records, shown.svg));
  files.hidden = false;
  netlists.hidden = true;
  // The figures first; the corners, a study of their own, where they go when computed.
  if (records.length === 1) {
    const corners = await cornersOf(given);
    if (number !== latest) return;
    if (corners.refusal) showMessage(corners.refusal.name, corners.refusal.text);
    results.querySelector('.corners-place').replaceChildren(...cornersParts(corners));
  }
  results.dataset.shown = String(number);
}

// The worst corners of the one design (or check) of `given`: { record }, or { refusal } at the
// field of a refused tolerance, or { text } for a refusal of no field.
async function cornersOf(given) {
  try {
    return { record: JSON.parse((await engine.call(given, 'corners')).output) };
  } catch (refusal) {
    const said = plainWords(refusal.message);
    return said && fields.has(said.name) ? { refusal: said, text: `${optionOf(said.name).label}: ${said.text}` }
      : { text: refusal.message.replace(/^rectifier: /, '') };
  }
}

// --- the files ------------------------------------------------------------------

// The files' name after the design: "rectifier-bridge-SHL-12V-1A-5pct", the inputs
// that vary as their first and last ("rectifier-bridge-SHL-5-35V-1A-5pct").
function fileStem(records) {
  const varying = varyingInputs(records);
  const names = { '%': 'pct', 'ШЛ': 'SHL', 'ОЛ': 'OL', 'ПЛ': 'PL' };
  const parts = records[0].inputs.slice(0, 5).map((input, k) => {
    const last = records[records.length - 1].inputs[k];
    const value = varying.some((v) => v.key === input.key) ? `${input.text}-${last.text}` : input.text;
    return `${names[value] ?? value}${names[input.unit] ?? input.unit}`;
  });
  return `rectifier-${parts.join('-')}`.replace(/[^A-Za-z0-9.-]+/g, '_');
}

function download(name, type, text) {
  const link = element('a', undefined, { download: name });
  link.href = URL.createObjectURL(new Blob([text], { type }));
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The netlists of the designs shown: one file, or with several designs one link each,
// numbered as the command line numbers them (-1.cir, ...).
async function offerNetlists() {
  const run = await engine.call(shown.fields, 'netlists');
  if (shown.designs === 1) {
    if (run.files.has('rectifier.cir')) download(`${shown.stem}.cir`, 'text/plain', run.files.get('rectifier.cir'));
    return;
  }
  netlists.replaceChildren(...[...run.files].map(([name, text]) => {
    const named = name.replace(/^rectifier/, shown.stem);
    const item = element('li');
    const link = item.appendChild(element('a', named, { download: named }));
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    return item;
  }));
  netlists.hidden = false;
}

const fileMakers = {
  json: async () => download(`${shown.stem}.json`, 'application/json', await rectifierDesign(shown.fields)),
  csv: async () => download(`${shown.stem}.csv`, 'text/csv', (await engine.call(shown.fields, 'csv')).output),
  svg: () => download(`${shown.stem}.svg`, 'image/svg+xml', shown.svg),
  spice: offerNetlists,
};

// --- start ----------------------------------------------------------------------

let built = false;

// The fields, with the values the address gives.
function buildForm() {
  if (built) return;
  built = true;
  for (const option of designOptions) addField(option);
  readAddress();
  showFieldsInUse();
}

function startForm() {
  buildForm();
  let pending = 0;
  form.addEventListener('input', () => {
    showFieldsInUse();
    clearTimeout(pending);
    pending = setTimeout(compute, 150);
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    clearTimeout(pending);
    compute();
  });
  document.getElementById('reset-all').addEventListener('click', () => {
    for (const field of fields.values()) field.write(field.option.value ?? '');
    showFieldsInUse();
    compute();
  });
  files.addEventListener('click', (event) => {
    const kind = event.target.closest('button')?.dataset.file;
    if (kind && shown) fileMakers[kind]();
  });
  compute();
}

// The computation starts at once where the page opens on this view (its first
// records asked for with the form as built), else when the view is first shown;
// window.rectifierDesign is there from then on.
let started = null;

function startEngine() {
  started ??= engine.start(built ? formFields() : null);
  return started;
}

if (window.rectifierPage.viewOfAddress() === 'design') {
  buildForm();
  startEngine();
}

window.rectifierPage.onFirstShow('design', () => {
  startEngine().then(() => {
    window.rectifierDesign = rectifierDesign;
    startForm();
  });
});
})();
