/*
 * A file-scope using-directive for VX, then one file-local function.
 */
using namespace VX;

namespace {

int helper() { return 1; }

}  // namespace
