#include "platform/device/present_pacer.h"

#include <SDL.h>

namespace VX::gfx {

double PresentPacer::afterPresent(double now, double period) {
  if (period <= 0.0) {
    reset();
    return 0.0;
  }
  const double next = mSlot + period;
  if (mSlot < 0.0 || now > next + period) {
    mSlot = now;
    return 0.0;
  }
  mSlot = next;
  return now < next ? next - now : 0.0;
}

double displayRefreshPeriod(void* window) {
  SDL_DisplayMode mode{};
  const int display = window ? SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window)) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    return 1.0 / mode.refresh_rate;
  return 1.0 / 60.0;
}

}  // namespace VX::gfx
