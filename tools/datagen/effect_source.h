// Reads the effects' synthesis parameters. The file lists effects, each introduced by
//   effect <file name> [rate <Hz>] [fade <seconds>] [peak <dBFS>]
// and followed by its voices, one a line:
//   voice <sine|square|triangle|saw|noise> <field> <value> …
// with the fields of Voice under the names start, length, pitch, glide, level, attack,
// decay, release, duty, vibrato-rate, vibrato-depth, cutoff.
#pragma once

#include <string>
#include <vector>

#include "effect_synth.h"

namespace datagen {

std::vector<Effect> loadEffects(const std::string& path);

}  // namespace datagen
