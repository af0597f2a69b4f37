/*
 * File-local types, an alias and templates; Counter and fail are only declared.
 */
namespace {

enum class Kind { Chip, Stone };
using V2 = VX::Vector2<float>;
class Counter;
template <typename T>
T twice(const T& v)
{
    return v + v;
}
template <typename T> void fail(T why);

}  // namespace
