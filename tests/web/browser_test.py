"""The program's web build in real browsers, Chromium and Firefox, as a
visitor sees it: the page and its words, the animation frame by frame, its
pace, the finished picture at device pixel ratios 1, 1.5, 2 and 3 and on a
phone, and what the page says when the browser offers no WebGL, when the
WebAssembly is missing, when the page is opened as a file and when the
runtime aborts while the curve is drawn.

Every case is a table over the engines (browser_page.engines()). The page
loads are independent and run side by side (TREVANE_WEB_JOBS at a time,
default 5) before the tests read what each saw; seven loads of each engine
wait for the whole animation.

Run by scripts/platforms/web.sh, which builds what these read from the
environment:
  TREVANE_WEB_BUILD        the folder with index.html, trevane2.js, trevane2.wasm
  TREVANE_FRAME_CHECK      trevane_frame_check, from a native build
  TREVANE_PICTURE_COMPARE  trevane_picture_compare, from a native build
  TREVANE_REFERENCE        tests/data/koch.pbm
  TREVANE_WEB_OUTPUT       a folder for the frames and pictures taken
"""

import concurrent.futures
import json
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_page import (LEAF_COUNT, PAUSE_MS, PageServer, Viewport,  # noqa: E402
                          animation_seconds, engines)

# Limits that only stop a page that never gets there; no test bound is taken
# from them.
ANIMATION_LIMIT_S = 180
START_LIMIT_S = 60

ENGINES = engines()
SERVE_COMMAND = "python3 -m http.server --bind 127.0.0.1 --directory build/web/site 8000"

# name, the window, the whole number of device pixels a canvas pixel must take.
SCALE_CASES = [
    ("ratio-1.5", Viewport(1000, 1100, 1.5), 2),
    ("ratio-2", Viewport(800, 900, 2), 2),
    ("ratio-3", Viewport(760, 900, 3), 3),
    # Made 2 once the curve is growing, as a zoom to 200 % does.
    ("ratio-1-then-2", Viewport(800, 900, 1), 2),
    # 375 CSS pixels hold 750 device pixels: room for 640 at 1 a pixel only.
    ("phone-375x667-at-2", Viewport(375, 667, 2, phone=True), 1),
    # 676 CSS pixels hold the canvas at 2 (640 + the page's margins, 644),
    # until the page grows taller than the window during the run and a
    # scrollbar takes some of the width, which no resize event tells: then
    # at 1. None: the scale the room left allows, where the engine's
    # scrollbar takes none (an overlay).
    ("scrollbar-at-2", Viewport(676, 900, 2), None),
]

RATIO_CHANGES = {"ratio-1-then-2": 2}
# Cases whose page grows below the canvas once the curve is drawing.
GROWS = {"scrollbar-at-2"}


def environment(name):
    value = os.environ.get(name)
    if not value:
        raise unittest.SkipTest("%s is not set; scripts/platforms/web.sh sets it" % name)
    return value


def output_folder(*names):
    folder = os.path.join(environment("TREVANE_WEB_OUTPUT"), *names)
    os.makedirs(folder, exist_ok=True)
    return folder


def write(folder, name, png):
    path = os.path.join(folder, name)
    with open(path, "wb") as file:
        file.write(png)
    return path


def open_page(engine, url, **options):
    return ENGINES[engine](url, **options)


def wait_until_drawing(page):
    page.wait_for(lambda: page.words()["state"] == "drawing", START_LIMIT_S, "drawing")


def wait_for_the_end(page):
    page.wait_for(lambda: page.ended_pause_count() >= LEAF_COUNT, ANIMATION_LIMIT_S,
                  "end of the 1024th pause")


def animation_run(engine):
    """One run at ratio 1: screenshots of the canvas as fast as the browser
    takes them, each with the page's words and where the canvas lies, until
    the 1024th pause has ended, then the finished canvas."""
    folder = output_folder(engine, "animation")
    server = PageServer(environment("TREVANE_WEB_BUILD"))
    seen = {"frames": [], "words": [], "boxes": []}
    try:
        page = open_page(engine, server.origin + "/index.html")
        try:
            def take_frame(name):
                box = page.canvas_box()
                seen["boxes"].append(box)
                seen["frames"].append(write(folder, name, page.canvas_png(box)))
                seen["words"].append(page.words())

            def take_frame_until_the_end():
                take_frame("frame-%04d.png" % len(seen["frames"]))
                return page.ended_pause_count() >= LEAF_COUNT
            page.wait_for(take_frame_until_the_end, ANIMATION_LIMIT_S, "end of the 1024th pause")
            take_frame("finished.png")
            seen["finished"] = seen["frames"][-1]
            seen["timeouts"] = page.timeouts()
            seen["title"] = page.title()
            seen["fetched"] = page.fetched()
            seen["shown"] = page.output()
            seen["status"] = page.exit_status()
            seen["origin"] = server.origin
        finally:
            page.close()
    finally:
        server.close()
    return seen


def scale_run(engine, name, viewport):
    """The finished canvas in a window of another size or ratio."""
    server = PageServer(environment("TREVANE_WEB_BUILD"))
    try:
        page = open_page(engine, server.origin + "/index.html", viewport=viewport)
        try:
            if name in RATIO_CHANGES or name in GROWS:
                wait_until_drawing(page)
            if name in RATIO_CHANGES:
                page.set_ratio(RATIO_CHANGES[name])
            if name in GROWS:
                page.script("var tall = document.createElement('div');"
                            " tall.style.height = (2 * innerHeight) + 'px';"
                            " document.body.append(tall);")
            wait_for_the_end(page)
            seen = {"finished": write(output_folder(engine, name), "finished.png",
                                      page.canvas_png()),
                    "words": page.words(),
                    "layout": page.script("return {width: innerWidth, ratio: devicePixelRatio,"
                                          " scrolled: document.documentElement.scrollWidth,"
                                          " room: document.body.clientWidth}")}
        finally:
            page.close()
    finally:
        server.close()
    return seen


# What the runtime is told when the aborted case stops it.
ABORT_REASON = "stopped by the browser test"


def failure_run(engine, kind):
    """A page that cannot draw, once it has said so: without WebGL (the
    program's exit), without its WebAssembly (a 404), opened as a file, and
    aborted by the runtime while it draws."""
    site = environment("TREVANE_WEB_BUILD")
    server = PageServer(site, missing=["trevane2.wasm"] if kind == "missing" else [])
    url = server.origin + "/index.html"
    if kind == "file":
        url = "file://" + os.path.abspath(os.path.join(site, "index.html"))
    try:
        page = open_page(engine, url, webgl=kind != "webgl")
        try:
            if kind == "aborted":
                # The runtime's own abort, the one it calls on a fatal error
                # of its own (memory it cannot grow, a broken sleep); it
                # throws once it has told the page, so the call is caught.
                wait_until_drawing(page)
                page.script("try { abort(%s); } catch (error) {}" % json.dumps(ABORT_REASON))
            ends = ("failed",) if kind == "aborted" else ("failed", "drawing")
            page.wait_for(lambda: page.words()["state"] in ends and
                          (kind != "webgl" or page.exit_status() is not None),
                          START_LIMIT_S, "page's words on the failure")
            return {"words": page.words(), "shown": page.output(),
                    "status": page.exit_status(), "console": page.console_messages()}
        finally:
            page.close()
    finally:
        server.close()


runs = {}


def setUpModule():
    jobs = int(os.environ.get("TREVANE_WEB_JOBS", "5"))
    environment("TREVANE_WEB_BUILD")
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)
    for engine in ENGINES:
        runs[engine, "animation"] = pool.submit(animation_run, engine)
        for name, viewport, _ in SCALE_CASES:
            runs[engine, name] = pool.submit(scale_run, engine, name, viewport)
        for kind in ("webgl", "missing", "file", "aborted"):
            runs[engine, kind] = pool.submit(failure_run, engine, kind)
    pool.shutdown(wait=True)


def seen(engine, case):
    return runs[engine, case].result()


def compare(picture, scale):
    return subprocess.run([environment("TREVANE_PICTURE_COMPARE"), "--scale", str(scale),
                           environment("TREVANE_REFERENCE"), picture],
                          capture_output=True, text=True)


class AnimationRun(unittest.TestCase):
    """A whole run at ratio 1 in each engine."""

    def test_page_is_titled_and_fetches_nothing_from_elsewhere(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                run = seen(engine, "animation")
                self.assertEqual(run["title"], "Trevane 2")
                origin = run["origin"] + "/"
                self.assertEqual([url for url in run["fetched"] if not url.startswith(origin)], [])
                self.assertEqual(len(run["fetched"]), 3, run["fetched"])

    def test_finished_canvas_is_the_reference(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                result = compare(seen(engine, "animation")["finished"], 1)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_frames_are_the_curve_up_to_some_leaf_in_order(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                result = subprocess.run([environment("TREVANE_FRAME_CHECK")] +
                                        seen(engine, "animation")["frames"],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                # The page must have shown the curve growing, not a frozen tab
                # that caught up at the end.
                counts = {int(line.split()[1]) for line in result.stdout.splitlines()
                          if re.match(r"^\S+\.png \d+$", line)}
                growing = {count for count in counts if 0 < count < LEAF_COUNT}
                self.assertGreaterEqual(len(growing), 10, "leaf counts seen: %s" % sorted(counts))

    def test_canvas_stays_in_its_place_while_the_words_change(self):
        # A status line that wraps onto a second line when the run finishes
        # moved the canvas down under the visitor's eyes (and under a
        # screenshot being cut from the page).
        for engine in ENGINES:
            with self.subTest(engine=engine):
                boxes = seen(engine, "animation")["boxes"]
                moved = [(index, box) for index, box in enumerate(boxes) if box != boxes[0]]
                self.assertEqual(moved[:3], [], "the canvas was first at %s" % boxes[0])

    def test_animation_takes_at_least_its_pauses(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                seconds = animation_seconds(seen(engine, "animation")["timeouts"])
                self.assertIsNotNone(seconds)
                self.assertGreaterEqual(seconds, LEAF_COUNT * PAUSE_MS / 1000)

    def test_page_gets_its_turn_in_each_pause_alone(self):
        # One 20 ms timeout a leaf and no other: a yield after each present
        # as well costs Chromium's 4 ms minimum every leaf.
        for engine in ENGINES:
            with self.subTest(engine=engine):
                timeouts = seen(engine, "animation")["timeouts"]
                delays = [timeout[2] for timeout in timeouts[:LEAF_COUNT]]
                others = [(index, delay) for index, delay in enumerate(delays)
                          if delay != PAUSE_MS]
                self.assertEqual(len(delays), LEAF_COUNT)
                self.assertEqual(others[:5], [], "%d of the first %d timeouts are not pauses"
                                 % (len(others), LEAF_COUNT))

    def test_program_still_shows_the_curve_silently(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                run = seen(engine, "animation")
                self.assertEqual(run["shown"], "")
                self.assertIsNone(run["status"])

    def test_status_line_says_drawing_then_finished(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                words = seen(engine, "animation")["words"]
                drawing = [w["status"] for w in words if w["state"] == "drawing"]
                counts = [int(re.fullmatch(r"Drawing: (\d+) of 1024 segments\.", status).group(1))
                          for status in drawing]
                self.assertTrue(any(0 < count < LEAF_COUNT for count in counts), drawing[:3])
                self.assertEqual(counts, sorted(counts))
                self.assertEqual(words[-1]["state"], "finished")
                self.assertEqual(words[-1]["status"], "Finished: all 1024 segments are drawn.")
                self.assertEqual([w for w in words if w["problem"] is not None], [])


class Scales(unittest.TestCase):
    """The finished canvas in each window of SCALE_CASES, in each engine: the
    reference enlarged by the whole number, every pixel a square of one
    colour, with no sideways scrolling."""

    def test_canvas_is_the_reference_at_its_whole_scale(self):
        for engine in ENGINES:
            for name, viewport, scale in SCALE_CASES:
                with self.subTest(engine=engine, case=name):
                    run = seen(engine, name)
                    self.assertEqual(run["layout"]["width"], viewport.width, run["layout"])
                    self.assertEqual(run["layout"]["ratio"],
                                     RATIO_CHANGES.get(name, viewport.ratio), run["layout"])
                    if scale is None:
                        # The page's margins are 1em (16 px) a side.
                        room = run["layout"]["room"] * viewport.ratio
                        scale = 2 if room >= 2 * 640 else 1
                    self.assertEqual(run["words"]["scale"], scale, run["layout"])
                    self.assertLessEqual(run["layout"]["scrolled"], viewport.width)
                    result = compare(run["finished"], scale)
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertEqual(run["words"]["state"], "finished")


class Failures(unittest.TestCase):
    """What the page says when it cannot draw, in each engine."""

    def test_without_webgl_the_words_the_report_line_and_status_1(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                run = seen(engine, "webgl")
                self.assertRegex(run["shown"], r"^Error in CSDL::CreateRenderer : [^\n]+\n$")
                self.assertEqual(run["status"], 1)
                line = run["shown"].rstrip("\n")
                self.assertTrue(any(line in message for message in run["console"]),
                                "not in the console: %s" % run["console"])
                words = run["words"]
                self.assertEqual((words["state"], words["problem"]), ("failed", "webgl"))
                self.assertIn("This page needs WebGL", words["sentence"])
                self.assertEqual(words["status"], "Stopped: the picture cannot be drawn.")

    def test_without_a_report_line_the_words_say_what_failed_and_what_to_do(self):
        # The case, what the page names as failed, what its sentence says.
        cases = [
            ("missing", "load", ["trevane2.wasm, is missing on the server", SERVE_COMMAND]),
            ("aborted", "aborted", ["The program stopped on an error in the browser",
                                    ABORT_REASON]),
        ]
        for engine in ENGINES:
            for kind, problem, phrases in cases:
                with self.subTest(engine=engine, case=kind):
                    run = seen(engine, kind)
                    words = run["words"]
                    self.assertEqual((words["state"], words["problem"]), ("failed", problem))
                    for phrase in phrases:
                        self.assertIn(phrase, words["sentence"])
                    self.assertEqual(words["status"], "Stopped: the picture cannot be drawn.")
                    self.assertEqual((run["shown"], run["status"]), ("", None))

    def test_opened_as_a_file_the_words_where_the_browser_blocks_it(self):
        # Chromium refuses a file page's fetch of its WebAssembly; Firefox
        # lets a file page read the files beside it, and the program runs.
        expected = {"chromium": "failed", "firefox": "drawing"}
        for engine in ENGINES:
            with self.subTest(engine=engine):
                words = seen(engine, "file")["words"]
                self.assertEqual(words["state"], expected[engine], words)
                if words["state"] == "failed":
                    self.assertEqual(words["problem"], "load")
                    self.assertIn("The page was opened as a file", words["sentence"])
                    self.assertIn(SERVE_COMMAND, words["sentence"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
