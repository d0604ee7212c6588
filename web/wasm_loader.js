// Put before the program's own start-up code: its WebAssembly is written into this
// file by embed_wasm.py, gzip-compressed and in base64 (a third of the size of the
// plain base64 the compiler would inline), and the browser unpacks it: the base64 read
// as a data: address (the browser's own decoder, many times quicker than a loop over
// its characters), its bytes through a DecompressionStream and compiled as they come.
// Nothing is fetched from anywhere, so the page works from file:// as from a server.
Module['instantiateWasm'] = (imports, receiveInstance) => {
  fetch('data:application/octet-stream;base64,@RECTIFIER_WASM_GZIP_BASE64@')
    .then((packed) => WebAssembly.instantiateStreaming(
      new Response(packed.body.pipeThrough(new DecompressionStream('gzip')), { headers: { 'Content-Type': 'application/wasm' } }),
      imports))
    .then((result) => receiveInstance(result.instance, result.module), abort);
  return {};
};
