"""End to end from the dialog to the ranking page: ranksend.exe under Wine sends a record with a
Japanese name; the address it hands to the shell (caught by the prefix's recorder) is fetched
from a ranking-server of the test's own, and the page shows the name as it was typed."""

from __future__ import annotations

import json
import os
import re
import unittest
import urllib.parse
import urllib.request


from winelab.ranksend_driver import (COMMENT_ID, NAME_ID, RanksendSession,
                             expected_address, script_address, write_score_file)
from winelab import HarnessError, poll

EXIT_TIMEOUT = 30


def fetch(url: str) -> tuple[int, str]:
    try:
        with urllib.request.urlopen(url, timeout=30) as answer:
            return answer.status, answer.read().decode("utf-8")
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode("utf-8")


class RankingServerEndToEndTest(unittest.TestCase):
    def setUp(self) -> None:
        server = os.environ.get("RANKING_SERVER")
        if not server:
            raise HarnessError("RANKING_SERVER is not set (run the test through ctest)")
        self.session = RanksendSession("ranking_server").__enter__()
        self.addCleanup(self.session.close)
        log = self.session.work / "ranking-server.log"
        # Ended by the session with everything else it started.
        self.session.start_native(
            [server, "--host", "127.0.0.1", "--port", "0",
             "--db", str(self.session.work / "ranking.sqlite")],
            stdout=log.open("wb"))
        listening = poll(lambda: re.search(r"listening on (http://127\.0\.0\.1:\d+)/",
                                           log.read_text(errors="replace")),
                         30, "ranking-server to listen")
        self.origin = listening.group(1)

    def on_test_server(self, address: str) -> str:
        """The address with the test server's host and port in place of the configured ones."""
        parts = urllib.parse.urlsplit(address)
        origin = urllib.parse.urlsplit(self.origin)
        return urllib.parse.urlunsplit(parts._replace(scheme=origin.scheme, netloc=origin.netloc))

    def test_a_japanese_name_sent_from_the_dialog_shows_on_the_ranking_page(self) -> None:
        folder = self.session.work / "run"
        folder.mkdir()
        numbers = write_score_file(folder, 2, 345, 17)
        # ソ's second byte is a backslash; the comment is left empty (a full-width space goes).
        name = "名前ソフト"
        process = self.session.start_ranksend(folder)
        self.session.paste_into("name", name)
        self.session.wait_for_field(NAME_ID, name)
        self.session.wait_for_field(COMMENT_ID, "")
        self.session.click_control("send")
        self.assertEqual(self.session.exit_status(process, EXIT_TIMEOUT), 0)

        [address] = self.session.wait_for_addresses(1)
        self.assertEqual(address, expected_address(name, "", numbers))
        self.assertTrue(address.startswith(script_address() + "?"))

        status, page = fetch(self.on_test_server(address))
        self.assertEqual(status, 200, page)
        self.assertIn('<tr class="added" id="added"><td class="num">1</td>', page)
        self.assertIn(f">{name}</a></td><td class=\"num\">2000000345</td>"
                      "<td class=\"num\">17</td><td class=\"comment\">\u3000</td>", page)

        status, text = fetch(self.on_test_server(script_address()) + "?format=json")
        self.assertEqual(status, 200)
        [entry] = json.loads(text)["entries"]
        self.assertEqual((entry["name"], entry["score"], entry["chain"], entry["comment"]),
                         (name, "2000000345", 17, "\u3000"))

        # The same address again is stored again (a second record of the same best).
        status, _ = fetch(self.on_test_server(address))
        self.assertEqual(status, 200)
        status, text = fetch(self.on_test_server(script_address()) + "?format=json&name="
                             + urllib.parse.quote(name))
        self.assertEqual(len(json.loads(text)["entries"]), 2)


if __name__ == "__main__":
    unittest.main()
