/*
 * One file-local function, with no includes, aliases or using-directives around it.
 */
namespace {

int unrelated() { return 2; }

}  // namespace
