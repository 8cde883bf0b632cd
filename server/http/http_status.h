// Reason phrases of the HTTP statuses the ranking's front doors answer.
#pragma once

#include <string_view>

namespace ranking {

std::string_view reasonPhrase(int status);

}  // namespace ranking
