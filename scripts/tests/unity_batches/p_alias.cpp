// The same alias and using-declaration as o_alias.cpp: they may share a batch.
namespace fs = std::filesystem;
using VX::Board;
