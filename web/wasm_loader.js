// Put before the program's own start-up code: its WebAssembly is written into this
// file by embed_wasm.py, gzip-compressed and in base64 (a third of the size of the
// plain base64 the compiler would inline), and the browser's DecompressionStream
// unpacks it. Nothing is fetched, so the page works from file:// as from a server.
Module['instantiateWasm'] = (imports, receiveInstance) => {
  const packed = Uint8Array.from(atob('@RECTIFIER_WASM_GZIP_BASE64@'), (c) => c.charCodeAt(0));
  const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  new Response(unpacked).arrayBuffer()
    .then((binary) => WebAssembly.instantiate(binary, imports))
    .then((result) => receiveInstance(result.instance, result.module), abort);
  return {};
};
