/*
 * A file-local kMagic that is a constant array of four bytes.
 */
namespace {

constexpr unsigned char kMagic[4] = {'D', 'D', 'S', ' '};

}  // namespace
