// A batch holding c_overload.cpp would quietly call its scaled(float) for scaled(0.5).
static int scaled(int v) { return v + 1; }
