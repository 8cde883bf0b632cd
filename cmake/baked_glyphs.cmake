# bake_glyphs(OUTPUT file TARGET name): rasterises the game's characters from the Japanese
# font into the glyph file the web build and the reference renderer read (see
# tools/web/bake_glyphs.py), and a target that makes it.
set(GAME_GLYPH_PYTHON /usr/bin/python3 CACHE FILEPATH
    "Python with Debian's python3-freetype and python3-fonttools")
set(GAME_WEB_FONT_LICENCE /usr/share/doc/fonts-ipafont-gothic/copyright CACHE FILEPATH
    "The licence of that font, shipped beside the glyphs")
set(GAME_GLYPH_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
    "The TrueType font the glyphs are rasterised from (IPA Gothic)")

function(bake_glyphs)
    cmake_parse_arguments(ARG "" "OUTPUT;TARGET" "" ${ARGN})
    add_custom_command(OUTPUT ${ARG_OUTPUT}
        COMMAND ${GAME_GLYPH_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/bake_glyphs.py
                ${GAME_GLYPH_FONT} ${PROJECT_SOURCE_DIR}/game/rules/texts.h ${ARG_OUTPUT}
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/bake_glyphs.py
                ${PROJECT_SOURCE_DIR}/tools/web/game_texts.py
                ${PROJECT_SOURCE_DIR}/game/rules/texts.h ${GAME_GLYPH_FONT}
        COMMENT "Baking the game's glyphs from ${GAME_GLYPH_FONT}")
    add_custom_target(${ARG_TARGET} DEPENDS ${ARG_OUTPUT})
endfunction()
