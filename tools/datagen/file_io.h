// Whole-file writes for the generator: parent folders are created, bytes written as given.
#pragma once

#include <string>

#include "byte_buffer.h"

namespace datagen {

void writeFile(const std::string& path, const Bytes& bytes);

}  // namespace datagen
