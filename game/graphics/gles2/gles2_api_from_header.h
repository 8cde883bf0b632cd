// The GLES 2 call table filled from the platform's own GLES 2 header, for the platform files
// (web/, sdl/) that include that header just before this one. Every function and value is
// checked by the compiler against the header: a type or a value that differs does not build.
#pragma once

#include "gles2_api.h"

#define GLES2_CHECK_VALUE(ours, theirs) static_assert(gles2::ours == (theirs), #theirs);
GLES2_VALUES(GLES2_CHECK_VALUE)
#undef GLES2_CHECK_VALUE

namespace gles2 {

inline const Api& apiFromHeader() {
    static const Api api = [] {
        Api filled{};
#define GLES2_TAKE_FUNCTION(entry, function) filled.entry = function;
        GLES2_FUNCTIONS(GLES2_TAKE_FUNCTION)
#undef GLES2_TAKE_FUNCTION
        return filled;
    }();
    return api;
}

}  // namespace gles2
