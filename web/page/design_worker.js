// The design view's computation in a thread of its own, so that a sweep of hundreds of
// designs never holds the page: the engine's module (rectifier-design.js) and each
// request run as it comes, its run or its refusal posted back with its number.
importScripts('rectifier-design.js', 'design_engine.js');

const ready = self.createRectifierDesign();
ready.then(() => postMessage({ ready: true }));

onmessage = async ({ data: { id, fields, output, width } }) => {
  const program = await ready;
  try {
    const run = self.rectifierEngine.runDesign(program, fields, output, width);
    postMessage({ id, run: { ...run, files: [...run.files] } });
  } catch (error) {
    postMessage({ id, error: { message: error.message, tooLarge: error.tooLarge === true } });
  }
};
