namespace fs = std::filesystem;
using VX::Board;
