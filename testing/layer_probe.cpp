// Built only by the layering tests, as part of a layer that must not see the header
// it names: compiling it has to fail.
#include LAYER_PROBE_HEADER
