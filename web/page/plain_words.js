// The command line's refusals said as a form says them: at the field, in plain words,
// with the rule's own numbers ("--current abc: not a number" becomes "Enter a
// number, for example 1"; "--ripple 0.5: must be at least 1 %" becomes "At least 1 %").
(() => {
'use strict';

const capitalised = (text) => text.charAt(0).toUpperCase() + text.slice(1);

// The words for a rule of the command line; `example` is the field's usual value.
const rules = [
  [/^not a number$/, (m, example) => `Enter a number, for example ${example}`],
  [/^empty value$/, (m, example) => `Enter a value, for example ${example}; in a list, none between two commas`],
  [/^holds a NUL character$/, () => 'Remove the NUL character'],
  [/^overflow$/, () => 'Too large a number'],
  [/^a range is START:STOP:STEP$/, () => 'A range is from:to:step, for example 5:30:5'],
  [/^START, STOP and STEP of a range must be decimal numbers of at most 18 digits$/,
   () => 'The from, to and step of a range are decimal numbers of at most 18 digits'],
  [/^START, STOP and STEP of a range need at most 18 digits together$/,
   () => 'The from, to and step of a range need at most 18 digits together'],
  [/^the STEP of a range must not be 0$/, () => 'The step of a range must not be 0'],
  [/^the range holds no value$/, () => 'The range holds no value: a falling range needs a negative step'],
  [/^more than (\d+) values$/, (m) => `More than ${Number(m[1]).toLocaleString('en')} values`],
  [/^must be (.*)$/, (m) => capitalised(m[1])],
];

// `line` ("--name value: rule", "rectifier: " before it or not) in plain words, the
// options it names written as the form's labels; null when it is not such a line.
function plainRefusal(line, labelOf, exampleOf) {
  const match = /^(?:rectifier: )?--([a-z-]+) (.*?): (.*)$/s.exec(line);
  if (!match) return null;
  const [, name, , rule] = match;
  const named = (text) => text.replace(/--([a-z-]+) (\S+)/g, (all, option, value) =>
    (labelOf(option) ? `${labelOf(option)} = ${value}` : all));
  for (const [pattern, words] of rules) {
    const found = pattern.exec(rule);
    if (found) return { name, text: named(words(found, exampleOf(name))) };
  }
  return { name, text: named(capitalised(rule)) };
}

// A required field left empty ("design needs --voltage; try 'rectifier --help'").
function missingField(line) {
  return /needs --([a-z-]+)/.exec(line)?.[1] ?? null;
}

Object.assign(window.rectifierPage, { plainRefusal, missingField });
})();
