// Through its header, Xlib declares a global Window: a file-local Window of another file would meet it.
#include "r_window.h"

namespace {

int width() { return 1; }

}  // namespace
