#include "game/states/volume_fades.h"

#include "application/application.h"

VolumeFades* VolumeFades::get()
{
    // The engine's one application; a cross cast, since the fades are not its own.
    return dynamic_cast<VolumeFades*>(gApplication);
}

void VolumeFades::setMusicVolume(float target, float seconds)
{
    if (VolumeFades* fades = get())
        fades->fadeMusic(target, seconds);
}

void VolumeFades::setAmbientVolume(float target, float seconds)
{
    if (VolumeFades* fades = get())
        fades->fadeAmbient(target, seconds);
}
