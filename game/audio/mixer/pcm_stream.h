// The seam between the software mixer and a platform whose sound is one stream to be fed
// (the browser's Web Audio in web/; a desktop's audio device likewise): the platform takes
// the mixer's stereo 16-bit PCM at the mixer's rate and plays it. Windows needs none: its
// sound bank and music play through DirectSound buffers of their own.
#pragma once

#include "software_mixer.h"

class PcmStream {
public:
    virtual ~PcmStream() = default;

    // Called once per display frame: renders from `mixer` what the device needs to stay fed,
    // and while the device cannot play yet, advances the mixer by the time passed and drops
    // what it rendered, so effects end and music moves on as if heard.
    virtual void pump(SoftwareMixer& mixer) = 0;
};
