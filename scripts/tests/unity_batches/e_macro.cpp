#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
