"""End-to-end tests of ranksend.exe under Wine: the dialog driven with the mouse and keyboard,
the address checked byte for byte where the browser would receive it."""

from __future__ import annotations

import unittest
from pathlib import Path


from winelab.ranksend_driver import (BAD_SCORE, COMMENT_ID, NAME_ID, NAME_MISSING, TITLE,
                             RanksendSession, expected_address, script_address,
                             write_score_file)
from winelab import BASE_SETTINGS, FONT_SUBSTITUTES, Image, poll

EXIT_TIMEOUT = 30


class RanksendTest(unittest.TestCase):
    session: RanksendSession

    @classmethod
    def setUpClass(cls) -> None:
        cls.session = RanksendSession("ranksend").__enter__()

    @classmethod
    def tearDownClass(cls) -> None:
        cls.session.close()

    def setUp(self) -> None:
        self.session.clear_addresses()
        self.folder = self.session.work / "runs" / self.id().rsplit(".", 1)[-1]
        self.folder.mkdir(parents=True)
        self.process = None

    def tearDown(self) -> None:
        # A run that failed half-way leaves its program showing: end it by its id.
        if self.process is not None and self.process.poll() is None:
            self.session.stop(self.process)
            self.session.wait_for_no_window(f"^{TITLE}$")

    def start(self, folder: Path | None = None):
        self.process = self.session.start_ranksend(folder or self.folder)
        return self.process

    def assert_ended_with_zero(self) -> None:
        self.assertEqual(self.session.exit_status(self.process, EXIT_TIMEOUT), 0)

    def assert_still_showing(self) -> None:
        self.assertIsNone(self.process.poll(), "ranksend ended")
        self.assertIsNotNone(self.session.shown(TITLE), "the dialog is gone")

    def answer_message(self, text: str) -> None:
        """Waits for the message box, checks its text and that the dialog owns it, closes it."""
        message = self.session.wait_for_message()
        self.assertIn(text, message.statics())
        self.assertEqual(message.owner, TITLE)
        self.session.dismiss_message()

    # -- Send -------------------------------------------------------------------------------

    def test_send_opens_the_request_byte_for_byte(self) -> None:
        numbers = write_score_file(self.folder, 1, 2345, 12)
        # 26 bytes (the last is cut), punctuation that is escaped, and a space.
        name = "Tom&Jerry=1 a.b-x/xyz?long"
        comment = "100% sure: it's fine!"
        self.start()
        self.session.type_into("name", name)
        self.session.type_into("comment", comment)
        self.session.wait_for_field(NAME_ID, name)
        self.session.wait_for_field(COMMENT_ID, comment)

        self.session.click_control("send")

        self.assert_ended_with_zero()
        expected = expected_address(name, comment, numbers)
        self.assertIn("?v2=Tom%26Jerry%3d1%20a%2eb%2dx%2fxyz%3flon&v1=1000002345&v3=12&v4=",
                      expected)
        self.assertEqual(self.session.wait_for_addresses(1), [expected])

    def test_japanese_text_arrives_as_code_page_932_and_enter_sends(self) -> None:
        numbers = write_score_file(self.folder, 0, 98765, 3)
        # ソ and フ have second bytes in printable ASCII (0x5C, 0x74); the full-width space is
        # 0x81 0x40. The comment is 73 bytes long: the cut after 70 splits a character.
        name = "名前ソフト"
        comment = "x" + "日本語のコメント　です。" * 3
        self.start()
        self.session.paste_into("name", name)
        self.session.wait_for_field(NAME_ID, name)
        self.session.paste_into("comment", comment)
        self.session.wait_for_field(COMMENT_ID, comment)

        self.session.key("Return")  # in the comment box: acts as Send

        self.assert_ended_with_zero()
        expected = expected_address(name, comment, numbers)
        self.assertIn("?v2=%96%BC%91O%83\\%83t%83g&v1=98765&v3=3&v4=", expected)
        self.assertEqual(self.session.wait_for_addresses(1), [expected])

    def test_an_empty_name_asks_for_one_and_keeps_the_fields(self) -> None:
        # No score.dat: asking for the name must not need it.
        comment = "kept as typed"
        self.start()
        self.session.type_into("comment", comment)
        self.session.wait_for_field(COMMENT_ID, comment)

        for press in ("the Send button", "Return in the name box"):
            with self.subTest(press=press):
                if press == "the Send button":
                    self.session.click_control("send")
                else:
                    self.session.click_control("name")
                    self.session.key("Return")
                self.answer_message(NAME_MISSING)

                self.assert_still_showing()
                dialog = self.session.shown(TITLE)
                self.assertEqual(dialog.text_of(NAME_ID), "")
                self.assertEqual(dialog.text_of(COMMENT_ID), comment)
        self.assertEqual(self.session.addresses_before_barrier(), [])

    def test_a_bad_score_file_is_reported_and_nothing_is_opened(self) -> None:
        cases = {
            "missing": None,
            "low part altered": lambda text: text.replace(b"\r\n500\r\n", b"\r\n501\r\n"),
            "check value altered":
                lambda text: text[:-1] + bytes([(text[-1] - 0x30 + 1) % 10 + 0x30]),
            "three numbers": lambda text: text[:text.rindex(b"\r\n")],
        }
        for what, alter in cases.items():
            with self.subTest(score_file=what):
                folder = self.folder / what.replace(" ", "_")
                folder.mkdir()
                if alter is not None:
                    write_score_file(folder, 0, 500, 7)
                    path = folder / "score.dat"
                    path.write_bytes(alter(path.read_bytes()))
                self.start(folder)
                self.session.type_into("name", "N")
                self.session.wait_for_field(NAME_ID, "N")
                self.session.click_control("send")

                self.answer_message(BAD_SCORE)

                self.assert_ended_with_zero()
                self.assertEqual(self.session.addresses_before_barrier(), [])

    # -- the other ways out, and the ranking page ---------------------------------------------

    def test_escape_decline_and_close_end_with_zero_without_reading_the_file(self) -> None:
        # No score.dat: had the file been read, the bad-score message would hold the program.
        ways_out = {
            "Escape": lambda: self.session.key("Escape"),
            "Decline": lambda: self.session.click_control("decline"),
            "close (Alt+F4)": lambda: self.session.xdotool("key", "alt+F4"),
        }
        for what, leave in ways_out.items():
            with self.subTest(way_out=what):
                self.start()
                self.session.type_into("name", "N")
                self.session.wait_for_field(NAME_ID, "N")
                leave()
                self.assert_ended_with_zero()
                self.session.wait_for_no_window(f"^{TITLE}$")
        self.assertEqual(self.session.addresses_before_barrier(), [])

    def test_ranking_display_opens_the_bare_address_every_time(self) -> None:
        self.start()
        for press in (1, 2):
            self.session.click_control("show_ranking")
            self.assertEqual(self.session.wait_for_addresses(press), [script_address()] * press)
            self.assert_still_showing()
        self.session.click_control("decline")
        self.assert_ended_with_zero()

    # -- the dialog's looks -------------------------------------------------------------------

    def test_japanese_texts_show_as_glyphs_not_boxes(self) -> None:
        labels = ("name_label", "comment_label", "note")
        shown = self.glyphs_of(labels, "dialog.png")
        # The same dialog with no Japanese font to be found: every character is the same box.
        removed = [name for (key, name, _) in self.session_font_substitutes()]
        self.session.import_registry([(FONT_SUBSTITUTES, name, "-") for name in removed])
        try:
            boxes = self.glyphs_of(labels, "dialog-without-japanese-font.png")
        finally:
            self.session.import_registry(self.session_font_substitutes())

        # Without the font, 名前 is two equal boxes side by side: the box every missing
        # character is drawn as.
        self.assertEqual(len(boxes["name_label"]), 2, "the reference does not show two boxes")
        box = boxes["name_label"][0]
        self.assertEqual(boxes["name_label"][1], box, "the reference does not show boxes")
        for label in labels:
            with self.subTest(label=label):
                self.assertGreaterEqual(len(set(shown[label])), 2,
                                        "no text, or every character looks the same")
                self.assertNotIn(box, shown[label], "a character is drawn as the box")
                self.assertNotEqual(shown[label], boxes[label], "drawn as without the font")

    @staticmethod
    def session_font_substitutes():
        return [entry for entry in BASE_SETTINGS if entry[0] == FONT_SUBSTITUTES]

    def glyphs_of(self, labels, picture: str) -> dict[str, list[bytes]]:
        """Starts the dialog, cuts each label's text into its glyphs (runs of columns holding
        dark pixels) and ends the dialog; each glyph as a bitmap of its dark pixels."""
        self.start()
        poll(lambda: self.session.shown(TITLE), 20, "the dialog's texts")
        screen = self.session.screenshot()
        screen.save_png(self.session.work / picture)
        result = {label: glyph_bitmaps(screen, self.session.control_rect(label))
                  for label in labels}
        self.session.click_control("decline")
        self.assert_ended_with_zero()
        self.session.wait_for_no_window(f"^{TITLE}$")
        return result


def glyph_bitmaps(screen: Image, rect: tuple[int, int, int, int]) -> list[bytes]:
    left, top, right, bottom = rect
    dark = [[max(screen.pixel(x, y)) < 128 for x in range(left, right)]
            for y in range(top, bottom)]
    inked = [any(row[column] for row in dark) for column in range(right - left)]
    glyphs, start = [], None
    for column, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = column
        elif not ink and start is not None:
            rows = [row[start:column] for row in dark]
            while rows and not any(rows[0]):
                rows.pop(0)
            while rows and not any(rows[-1]):
                rows.pop()
            glyphs.append(b"\n".join(b"".join(b"#" if p else b"." for p in row) for row in rows))
            start = None
    return glyphs


if __name__ == "__main__":
    unittest.main(verbosity=2)
