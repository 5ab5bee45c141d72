// Compiled only by the pure_layer_guard test, as if it were pure code: an operation's header
// brings in the window seam, which must stop the compiler.
#include "operations/measure/LoadControl.h"
