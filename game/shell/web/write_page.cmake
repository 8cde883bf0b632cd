# cmake -DINPUT=index.html -DOUTPUT=FILE -DVERSION=V -P write_page.cmake: the page with the
# project's version in place of @GAME_VERSION@; nothing else in it is touched.
file(READ ${INPUT} page)
string(REPLACE "@GAME_VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
