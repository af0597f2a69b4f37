// The alias names another namespace: never in a batch with o_alias.cpp.
namespace fs = VX::files;
