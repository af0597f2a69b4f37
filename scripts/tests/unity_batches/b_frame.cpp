namespace {

const int kFrame = 16;

}  // namespace
