"""Writes a program's script with its WebAssembly inside it, gzip-compressed and in
base64, where wasm_loader.js reads it.

    python3 embed_wasm.py SCRIPT WASM OUTPUT
"""

import base64
import gzip
import sys

PLACEHOLDER = "@RECTIFIER_WASM_GZIP_BASE64@"


def main(script_path, wasm_path, output_path):
    with open(script_path, encoding="utf-8") as script_file:
        script = script_file.read()
    if script.count(PLACEHOLDER) != 1:
        sys.exit(f"{script_path}: link it with --pre-js wasm_loader.js, which holds {PLACEHOLDER} once")
    with open(wasm_path, "rb") as wasm_file:
        # mtime 0: the same program gives the same bytes
        packed = gzip.compress(wasm_file.read(), compresslevel=9, mtime=0)
    with open(output_path, "w", encoding="utf-8") as output:
        output.write(script.replace(PLACEHOLDER, base64.b64encode(packed).decode("ascii")))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
