// Draws one frame of a scripted game without a window: the rules run over the script with
// the reference renderer as their graphics, and the picture after step N is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "baked_glyphs.h"
#include "replay_script.h"

// The picture (0xFFRRGGBB, 640x480) after `frame` steps of `script`; the rules start with
// score.dat at `scoreFilePath` and textures below `dataRoot`. After the script's last step
// no button is held.
std::vector<std::uint32_t> renderFrame(const ReplayScript& script, std::uint64_t frame,
                                       const std::string& dataRoot, const BakedGlyphs* glyphs,
                                       const std::string& scoreFilePath);
