# Writes xterm.js's ES module build (the smaller of its two builds) as a classic script,
# since a page opened from file:// may not load modules: its code in a function of its
# own, strict as a module is, and its one export, the Terminal class, set on window.
#   cmake -DINPUT=xterm.mjs -DOUTPUT=xterm.js -P module_as_script.cmake
file(READ ${INPUT} code)
set(export_pattern "export{([A-Za-z_$][A-Za-z0-9_$]*) as Terminal};")
string(REGEX MATCH "${export_pattern}" export "${code}")
if(NOT export)
  message(FATAL_ERROR "${INPUT} does not end by exporting Terminal alone: see web/module_as_script.cmake")
endif()
string(REGEX REPLACE "${export_pattern}" "window.Terminal=\\1;" code "${code}")
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*" "" code "${code}")
file(WRITE ${OUTPUT} "(() => {\n'use strict';\n${code}\n})();\n")
