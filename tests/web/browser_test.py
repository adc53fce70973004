"""The program's web build in a real headless Chromium, as a visitor sees it:
the page, the animation frame by frame, its pace, the finished picture, and
the report line when the browser offers no WebGL.

Run by scripts/platforms/web.sh, which builds what these read from the
environment:
  TREVANE_WEB_BUILD        the folder with index.html, trevane2.js, trevane2.wasm
  TREVANE_FRAME_CHECK      trevane_frame_check, from a native build
  TREVANE_PICTURE_COMPARE  trevane_picture_compare, from a native build
  TREVANE_REFERENCE        tests/data/koch.pbm
  TREVANE_WEB_OUTPUT       a folder for the frames and pictures taken
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium_page import LEAF_COUNT, PAUSE_MS, ChromiumPage, PageServer, animation_seconds  # noqa: E402

# Limits that only stop a page that never gets there; no test bound is taken
# from them.
ANIMATION_LIMIT_S = 120
START_LIMIT_S = 30


def environment(name):
    value = os.environ.get(name)
    if not value:
        raise unittest.SkipTest("%s is not set; scripts/platforms/web.sh sets it" % name)
    return value


class AnimationRun(unittest.TestCase):
    """One run of the page: screenshots of the canvas as fast as Chromium
    takes them until the 1024th pause has ended, then the finished canvas."""

    @classmethod
    def setUpClass(cls):
        cls.output = os.path.join(environment("TREVANE_WEB_OUTPUT"), "animation")
        os.makedirs(cls.output, exist_ok=True)
        cls.server = PageServer(environment("TREVANE_WEB_BUILD"))
        cls.page = ChromiumPage(cls.server.origin + "/index.html")
        try:
            cls.frames = []
            cls.page.wait_for(lambda: cls.take_frame() and
                              cls.page.ended_pause_count() >= LEAF_COUNT,
                              ANIMATION_LIMIT_S, "end of the 1024th pause")
            cls.finished = cls.write("finished.png", cls.page.canvas_png())
            cls.frames.append(cls.finished)
            cls.timeouts = cls.page.timeouts()
            cls.title = cls.page.driver.title
            cls.fetched = cls.page.fetched()
            cls.shown = cls.page.output()
            cls.status = cls.page.exit_status()
        finally:
            cls.page.close()
            cls.server.close()

    @classmethod
    def write(cls, name, png):
        path = os.path.join(cls.output, name)
        with open(path, "wb") as file:
            file.write(png)
        return path

    @classmethod
    def take_frame(cls):
        cls.frames.append(cls.write("frame-%04d.png" % len(cls.frames), cls.page.canvas_png()))
        return True

    def test_page_is_titled_and_fetches_nothing_from_elsewhere(self):
        self.assertEqual(self.title, "Trevane 2")
        origin = self.server.origin + "/"
        self.assertEqual([url for url in self.fetched if not url.startswith(origin)], [])

    def test_finished_canvas_is_the_reference(self):
        result = subprocess.run([environment("TREVANE_PICTURE_COMPARE"),
                                 environment("TREVANE_REFERENCE"), self.finished],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_frames_are_the_curve_up_to_some_leaf_in_order(self):
        result = subprocess.run([environment("TREVANE_FRAME_CHECK")] + self.frames,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        # The page must have shown the curve growing, not a frozen tab that
        # caught up at the end.
        counts = {int(line.split()[1]) for line in result.stdout.splitlines()
                  if re.match(r"^\S+\.png \d+$", line)}
        growing = {count for count in counts if 0 < count < LEAF_COUNT}
        self.assertGreaterEqual(len(growing), 10, "leaf counts seen: %s" % sorted(counts))

    def test_animation_takes_at_least_its_pauses(self):
        seconds = animation_seconds(self.timeouts)
        self.assertIsNotNone(seconds)
        self.assertGreaterEqual(seconds, LEAF_COUNT * PAUSE_MS / 1000)

    def test_page_gets_its_turn_in_each_pause_alone(self):
        # One 20 ms timeout a leaf and no other: a yield after each present
        # as well costs Chromium's 4 ms minimum every leaf.
        delays = [timeout[2] for timeout in self.timeouts[:LEAF_COUNT]]
        others = [(index, delay) for index, delay in enumerate(delays) if delay != PAUSE_MS]
        self.assertEqual(len(delays), LEAF_COUNT)
        self.assertEqual(others[:5], [], "%d of the first %d timeouts are not pauses"
                         % (len(others), LEAF_COUNT))

    def test_program_still_shows_the_curve_silently(self):
        self.assertEqual(self.shown, "")
        self.assertIsNone(self.status)


class WithoutWebGL(unittest.TestCase):
    """Chromium with WebGL switched off: SDL finds no renderer for the canvas."""

    def test_report_line_on_page_and_console_and_status_1(self):
        server = PageServer(environment("TREVANE_WEB_BUILD"))
        page = ChromiumPage(server.origin + "/index.html", webgl=False)
        try:
            page.wait_for(lambda: page.exit_status() is not None, START_LIMIT_S, "exit status")
            shown, status, console = page.output(), page.exit_status(), page.console_messages()
        finally:
            page.close()
            server.close()
        self.assertRegex(shown, r"^Error in CSDL::CreateRenderer : [^\n]+\n$")
        self.assertEqual(status, 1)
        line = shown.rstrip("\n")
        self.assertTrue(any(line in message for message in console),
                        "not in the console: %s" % console)


if __name__ == "__main__":
    unittest.main(verbosity=2)
