"""The fixed texts of the game as code page 932 bytes, read from the C++ header that defines
them, so the build-time glyph set and the browser tests never keep a copy of their own."""
import ast
import re

_DEFINITION = re.compile(r'inline constexpr const char (k\w+)\[\]\s*=\s*((?:\s*"(?:[^"\\]|\\.)*")+);')
_LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def read_texts(header_path):
    """Name -> bytes of every text defined in the header."""
    with open(header_path, encoding="utf-8") as header:
        source = header.read()
    texts = {}
    for name, literals in _DEFINITION.findall(source):
        # Adjacent literals are joined; each one's escapes are two hex digits at most.
        texts[name] = b"".join(ast.literal_eval('b"' + body + '"')
                               for body in _LITERAL.findall(literals))
    return texts


def cp932_characters(data):
    """The characters of code page 932 bytes, each as its one or two bytes."""
    characters = []
    i = 0
    while i < len(data):
        lead = data[i]
        if (0x81 <= lead <= 0x9F or 0xE0 <= lead <= 0xFC) and i + 1 < len(data):
            characters.append(data[i:i + 2])
            i += 2
        else:
            characters.append(data[i:i + 1])
            i += 1
    return characters
