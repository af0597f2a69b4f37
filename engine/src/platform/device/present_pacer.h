#pragma once
// Spaces presents a display refresh apart where vertical sync was asked for but the swap does not
// wait for the display (a virtual display, some drivers), so an idle screen draws at the display's
// rate instead of as fast as the processor allows. Where the swap does wait, presents already come a
// refresh apart and the pacer never asks for a wait.
// Threads: the device's thread only.
namespace VX::gfx {

class PresentPacer {
 public:
  // Called right after a present at `now` (seconds on a steady clock) with the display's refresh
  // period (seconds; 0 or less: no pacing). Returns how long to wait before the next frame starts.
  // A frame late by less than a period keeps the cadence (the next one may come early to catch up);
  // one late by more starts a new cadence at its own present.
  double afterPresent(double now, double period);
  // Forgets the cadence (vertical sync turned off, a device reset).
  void reset() { mSlot = -1.0; }

 private:
  double mSlot = -1.0;  // the time the last frame was allowed to start
};

// The refresh period of the display `window` (an SDL_Window*) is on; 60 Hz when the display does
// not say.
double displayRefreshPeriod(void* window);

}  // namespace VX::gfx
