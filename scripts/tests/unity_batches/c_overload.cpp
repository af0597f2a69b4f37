/*
 * A file-local helper that doubles a float.
 */
namespace {

float scaled(float v)
{
    return v * 2;
}

}  // namespace
