// Every golden batch transcript, run through the WebAssembly build of the program
// under Node.js: the same bytes as the terminal program's, digit for digit.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

const program = process.env.RECTIFIER_WEB_BATCH;
const golden = path.join(process.env.RECTIFIER_SOURCE_DIR ?? '.', 'app/tests/golden');

// The fault location depends on the build; the transcripts hold XXXX:XXXX for it.
const maskLocation = (text) => text.replace(/ at address [0-9A-F]{4}:[0-9A-F]{4}/g, ' at address XXXX:XXXX');
// Code page 866 bytes as text, one character a byte, so that a difference shows its line.
const bytesAsText = (bytes) => bytes.toString('latin1');

for (const input of fs.readdirSync(golden).filter((name) => name.endsWith('.in')).sort()) {
  const name = input.slice(0, -3);
  test(name, () => {
    const run = spawnSync(process.execPath, [program], { input: fs.readFileSync(path.join(golden, input)) });
    assert.equal(run.status, 0, run.stderr.toString());
    assert.equal(maskLocation(bytesAsText(run.stdout)),
                 bytesAsText(fs.readFileSync(path.join(golden, `${name}.out`))));
  });
}
