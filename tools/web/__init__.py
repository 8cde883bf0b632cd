"""Build-time helpers of the browser and desktop builds: the glyph baker and the reader of the
game's fixed texts, which the browser tests import too (as web.game_texts)."""
