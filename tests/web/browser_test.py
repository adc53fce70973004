"""The program's web build in real browsers, Chromium and Firefox, as a
visitor sees it: the page and its words, the animation frame by frame, its
pace, the finished picture at device pixel ratios 1, 1.5, 2 and 3 and on a
phone, and whole and exact in a table of windows (WINDOWS); what the page
announces and its accessibility tree; reduced motion and its start button,
by keyboard; how much has arrived while it loads; and what the page says
when the browser offers no WebGL or no JavaScript, when its files are
missing or answered by a page of HTML, when the page is opened as a file,
and when the program stops while the curve is drawn (CAUSES: an abort, a
trap, an uncaught error or rejection, a lost WebGL context, a stall).

Every case is a table over the engines (browser_page.engines()). The page
loads are independent and run side by side (TREVANE_WEB_JOBS at a time,
default 5) before the tests read what each saw; eight loads of each engine
wait for the whole animation, and the window table's make the pauses short
(PageServer's fast).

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
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_page import (LEAF_COUNT, PAUSE_MS, PageServer, Viewport,  # noqa: E402
                          animation_seconds, engines, pauses)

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
    # but not once a scrollbar takes some of the width: the page keeps its
    # room (scrollbar-gutter), and the page grows taller than the window
    # during the run. None: the scale the room left allows, 1 where the
    # engine's scrollbar takes room, 2 where it takes none (an overlay).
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
    seen = {"frames": [], "words": [], "boxes": [], "before": []}
    try:
        page = open_page(engine, server.origin + "/index.html")
        try:
            def take_frame(name):
                # What the page said before the picture was taken: a page
                # that says finished must show the finished curve.
                seen["before"].append(page.words()["state"])
                box = page.canvas_box()
                seen["boxes"].append(box)
                seen["frames"].append(write(folder, name, page.canvas_png(box)))
                seen["words"].append(page.words())
                if engine == "chromium" and "drawing tree" not in seen and \
                        seen["words"][-1]["state"] == "drawing":
                    seen["drawing tree"] = page.accessibility_tree()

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
            seen["announced"] = page.announced()
            if engine == "chromium":
                seen["finished tree"] = page.accessibility_tree()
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


# What the runtime is told when the aborted case stops it, and the words of
# the error and the rejection the thrown and rejected cases leave uncaught.
ABORT_REASON = "stopped by the browser test"
THROWN = "thrown by the browser test"
REJECTED = "rejected by the browser test"

# A script of the page's own, with its text.
PAGE_SCRIPT = ("const script = document.createElement('script'); script.textContent = %s;"
               " document.body.append(script);")
# How each failure is caused once the curve is drawing, in the page.
CAUSES = {
    # The runtime's own abort, the one it calls on a fatal error of its own
    # (memory it cannot grow, a broken sleep); it throws once it has told
    # the page, so the call is caught.
    "aborted": "try { abort(%s); } catch (error) {}" % json.dumps(ABORT_REASON),
    # A trap in the WebAssembly: every function the program calls through
    # its table is gone, and the next such call traps.
    "trap": "for (let i = 0; i < wasmTable.length; i++) wasmTable.set(i, null);",
    # The page's own script, not the driver's (whose errors the page does
    # not hear, or hears as "Script error.").
    "thrown": PAGE_SCRIPT % json.dumps("setTimeout(() => { throw new Error(%s); }, 0);"
                                       % json.dumps(THROWN)),
    "rejected": PAGE_SCRIPT % json.dumps("Promise.reject(new Error(%s));" % json.dumps(REJECTED)),
    # The browser takes the program's WebGL context away.
    "context": "document.getElementById('canvas').getContext('webgl')"
               ".getExtension('WEBGL_lose_context').loseContext();",
    # The program's pauses never end: it stops drawing without an error.
    "stalled": "const before = window.setTimeout;"
               " window.setTimeout = function (callback, delay) {"
               "   return delay === %d ? 0 : before.apply(window, arguments); };" % PAUSE_MS,
}
# What the server does to the page's files for each kind.
SERVED = {
    "missing": {"missing": ["trevane2.wasm"]},
    "hosted": {"missing": ["trevane2.wasm"], "host": "127.0.0.2"},
    "no-script": {"missing": ["trevane2.js"]},
    "html-script": {"html_for": ["trevane2.js"]},
    "html-wasm": {"html_for": ["trevane2.wasm"]},
}
FAILURES = ["webgl", "missing", "file", "noscript"] + list(SERVED)[1:] + list(CAUSES)


def failure_run(engine, kind):
    """A page that cannot draw, once it has said so: without WebGL (the
    program's exit), its files missing or answered by a page of HTML, opened
    as a file, without JavaScript, and each of CAUSES while it draws."""
    site = environment("TREVANE_WEB_BUILD")
    server = PageServer(site, **SERVED.get(kind, {}))
    url = server.origin + "/index.html"
    if kind == "file":
        url = "file://" + os.path.abspath(os.path.join(site, "index.html"))
    try:
        page = open_page(engine, url, webgl=kind != "webgl", javascript=kind != "noscript")
        try:
            if kind == "noscript":
                page.wait_for(lambda: page.script(
                    "return document.readyState") == "complete", START_LIMIT_S, "page")
                return {"shown": page.script("""
                    const shown = id => {
                        const element = document.getElementById(id);
                        return element && element.getClientRects().length ? element.innerText : null;
                    };
                    return {noscript: shown('noscript'), status: shown('status'),
                            canvas: shown('canvas')};""")}
            caused = None
            if kind in CAUSES:
                wait_until_drawing(page)
                # Some segments first, so that the program is in its loop.
                page.wait_for(lambda: page.ended_pause_count() >= 20, START_LIMIT_S,
                              "20th pause")
                caused = time.monotonic()
                page.script(CAUSES[kind])
            ends = ("failed",) if kind in CAUSES else ("failed", "drawing")
            page.wait_for(lambda: page.words()["state"] in ends and
                          (kind != "webgl" or page.exit_status() is not None),
                          START_LIMIT_S, "page's words on the failure")
            run = {"words": page.words(), "shown": page.output(),
                   "status": page.exit_status(), "console": page.console_messages()}
            if caused is not None:
                run["seconds"] = time.monotonic() - caused
            if kind != "file":
                run["pauses"] = page.ended_pause_count()
            if kind == "context":
                # The program still runs, without its context: the page's
                # own button is reached by keyboard, its focus seen.
                page.press_keys(TAB)
                run["focus"] = page.focus_ring()
            return run
        finally:
            page.close()
    finally:
        server.close()


TAB, ENTER = "\ue004", "\ue007"


def reduced_motion_run(engine):
    """With prefers-reduced-motion: reduce, the page waits for its start
    button, pressed by keyboard: the pauses before and after, the focus on
    the button and the finished canvas."""
    server = PageServer(environment("TREVANE_WEB_BUILD"))
    try:
        page = open_page(engine, server.origin + "/index.html", reduced_motion=True)
        try:
            page.wait_for(lambda: page.words()["state"] == "ready", START_LIMIT_S,
                          "start button")
            # Time enough for a program that started anyway to show it.
            time.sleep(1)
            run = {"ready": page.words(), "before": len(pauses(page.timeouts()))}
            page.press_keys(TAB)
            run["focus"] = page.focus_ring()
            page.press_keys(ENTER)
            wait_for_the_end(page)
            run["timeouts"] = page.timeouts()
            run["words"] = page.words()
            run["finished"] = write(output_folder(engine, "reduced-motion"), "finished.png",
                                    page.canvas_png())
            return run
        finally:
            page.close()
    finally:
        server.close()


def slow_load_run(engine):
    """The WebAssembly sent slowly: what the page says while it arrives."""
    server = PageServer(environment("TREVANE_WEB_BUILD"), slow=["trevane2.wasm"], fast=True)
    try:
        page = open_page(engine, server.origin + "/index.html")
        try:
            said = []

            def drawing():
                said.append(page.words())
                return said[-1]["state"] != "loading"
            page.wait_for(drawing, START_LIMIT_S, "end of the loading")
            return {"said": said}
        finally:
            page.close()
    finally:
        server.close()


# The window-size table: a screen, the page's viewport on it in CSS pixels
# (a maximised browser's less the 143 CSS pixels of its bars, as headless
# Chromium's window shows a page, or the whole screen), the whole scale, and
# whether the words are beside the canvas. A zoom is a ratio (Viewport).
# Firefox keeps a ratio as 60 units over a whole number of device pixels:
# 2.625 is 60/23 = 2.6087 there, which the page takes as it is.
WINDOWS = [
    ("laptop-1366x768", Viewport(1366, 625, 1, inner=True), 1, True),
    ("laptop-1280x720", Viewport(1280, 577, 1, inner=True), 1, True),
    ("laptop-1280x800-at-1.5", Viewport(1280, 657, 1.5, inner=True), 1, True),
    ("laptop-1280x800-at-1.5-full-screen", Viewport(1280, 800, 1.5, inner=True), 2, True),
    ("desktop-1920x1080-zoom-150", Viewport(1280, 625, 1.5, inner=True), 1, True),
    ("desktop-1920x1080-zoom-150-full-screen", Viewport(1280, 720, 1.5, inner=True), 2, True),
    ("desktop-1920x1080-zoom-200", Viewport(960, 468, 2, inner=True), 1, True),
    ("phone-375x667-at-2", Viewport(375, 667, 2, phone=True), 1, False),
    ("phone-915x412-at-2.625", Viewport(915, 412, 2.625, phone=True), 2, True),
]


def window_run(engine, name, viewport):
    """The finished canvas in one window of WINDOWS, the pauses made short."""
    server = PageServer(environment("TREVANE_WEB_BUILD"), fast=True)
    try:
        page = open_page(engine, server.origin + "/index.html", viewport=viewport)
        try:
            wait_for_the_end(page)
            page.wait_for(lambda: page.words()["state"] == "finished", START_LIMIT_S, "finished")
            return {"finished": write(output_folder(engine, name), "finished.png",
                                      page.canvas_png()),
                    "words": page.words(), "layout": page.layout()}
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
        runs[engine, "reduced-motion"] = pool.submit(reduced_motion_run, engine)
        for kind in FAILURES:
            runs[engine, kind] = pool.submit(failure_run, engine, kind)
        for name, viewport, _, _ in WINDOWS:
            runs[engine, name] = pool.submit(window_run, engine, name, viewport)
        runs[engine, "slow-load"] = pool.submit(slow_load_run, engine)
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
                self.assertEqual(sorted(url[len(origin):] for url in run["fetched"]),
                                 ["favicon.png", "index.html", "trevane2.js", "trevane2.wasm"])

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
        # The status line says the state; the meter below it counts.
        for engine in ENGINES:
            with self.subTest(engine=engine):
                words = seen(engine, "animation")["words"]
                drawing = [w for w in words if w["state"] == "drawing"]
                self.assertEqual({w["status"] for w in drawing},
                                 {"Drawing the curve, one segment at a time."})
                counts = [w["count"] for w in drawing]
                self.assertTrue(any(0 < count < LEAF_COUNT for count in counts), counts[:3])
                self.assertEqual(counts, sorted(counts))
                self.assertEqual([w["counted"] for w in drawing],
                                 ["%d of 1024 segments" % count for count in counts])
                self.assertEqual(words[-1]["state"], "finished")
                self.assertEqual(words[-1]["status"], "Finished: all 1024 segments are drawn.")
                self.assertEqual((words[-1]["count"], words[-1]["max"]), (LEAF_COUNT, LEAF_COUNT))
                # The canvas's text alternative follows, in either engine.
                self.assertIn("being drawn", drawing[-1]["label"])
                self.assertIn("finished Koch curve", words[-1]["label"])
                self.assertEqual([w for w in words if w["problem"] is not None], [])

    def test_finished_is_said_only_over_the_finished_curve(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                run = seen(engine, "animation")
                said = [frame for frame, state in zip(run["frames"], run["before"])
                        if state == "finished"]
                self.assertTrue(said)
                result = subprocess.run([environment("TREVANE_FRAME_CHECK")] + said,
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                counts = {line.split()[0]: int(line.split()[1])
                          for line in result.stdout.splitlines()
                          if re.match(r"^\S+\.png \d+$", line)}
                self.assertEqual({frame: count for frame, count in counts.items()
                                  if count != LEAF_COUNT}, {})

    def test_only_changes_of_state_are_announced(self):
        # The live region once changed with every segment, 48 times a
        # second: a screen reader would never have stopped.
        for engine in ENGINES:
            with self.subTest(engine=engine):
                self.assertEqual(seen(engine, "animation")["announced"],
                                 ["Drawing the curve, one segment at a time.",
                                  "Finished: all 1024 segments are drawn."])

    def test_accessibility_tree_names_the_canvas_and_has_one_live_region(self):
        # Firefox's accessibility tree is not offered to Marionette: Chromium
        # alone is read here (the words behind it are the same page's).
        for moment, label in [("drawing tree", "being drawn"), ("finished tree", "finished")]:
            with self.subTest(moment=moment):
                tree = seen("chromium", "animation")[moment]
                images = [node for node in tree if node["role"] == "image"]
                self.assertEqual(len(images), 1, images)
                self.assertIn("Koch curve", images[0]["name"])
                self.assertIn(label, images[0]["name"])
                live = [node for node in tree if node["live"] not in (None, "off")]
                self.assertEqual([(node["role"], node["live"]) for node in live],
                                 [("status", "polite")])
                bars = [node for node in tree if node["role"] == "progressbar"]
                self.assertEqual(len(bars), 1, bars)
                self.assertRegex(bars[0]["name"], r"^\d+ of 1024 segments$")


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
            # Served from elsewhere, the command that serves a build here
            # does not help.
            ("hosted", "load", ["trevane2.wasm, is missing on the server",
                                "Reload the page"]),
            ("no-script", "load", ["trevane2.js, is missing on the server", SERVE_COMMAND]),
            ("html-script", "load", ["trevane2.js, arrived but is not the program's script"]),
            ("html-wasm", "load", ["trevane2.wasm, arrived but is not the program's"]),
            ("aborted", "aborted", ["The program stopped on an error in the browser",
                                    ABORT_REASON]),
            ("trap", "error", ["The program stopped on an error in the browser",
                               "RuntimeError"]),
            ("thrown", "error", ["The program stopped on an error in the browser", THROWN]),
            ("rejected", "error", ["The program stopped on an error in the browser", REJECTED]),
            ("context", "context", ["took away the canvas's drawing surface"]),
            ("stalled", "stalled", ["The program stopped drawing"]),
        ]
        for engine in ENGINES:
            for kind, problem, phrases in cases:
                with self.subTest(engine=engine, case=kind):
                    run = seen(engine, kind)
                    words = run["words"]
                    self.assertEqual((words["state"], words["problem"]), ("failed", problem),
                                     words)
                    for phrase in phrases:
                        self.assertIn(phrase, words["sentence"])
                    if kind == "hosted":
                        self.assertNotIn("http.server", words["sentence"])
                    self.assertEqual(words["status"], "Stopped: the picture cannot be drawn.")
                    self.assertEqual((run["shown"], run["status"]), ("", None))
                    # Failed long before the run could have ended: the page
                    # never waits for the end to say so.
                    self.assertLess(run["pauses"], LEAF_COUNT // 2)
                    if "seconds" in run:
                        print("%s, %s: failed %.1f s after the cause"
                              % (engine, kind, run["seconds"]), file=sys.stderr)

    def test_after_a_failure_the_reload_button_is_reached_by_keyboard(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                focus = seen(engine, "context")["focus"]
                self.assertEqual(focus["id"], "reload", focus)
                self.assertEqual(focus["outline"], "solid", focus)
                self.assertGreaterEqual(focus["width"], 2, focus)

    def test_without_javascript_the_page_says_so_and_nothing_else(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                shown = seen(engine, "noscript")["shown"]
                self.assertIn("this page needs JavaScript", shown["noscript"] or "", shown)
                self.assertEqual((shown["status"], shown["canvas"]), (None, None), shown)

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


class Windows(unittest.TestCase):
    """The window-size table (WINDOWS), in each engine: the canvas whole in
    the viewport at the largest whole scale the room allows, exact, and the
    words beside it where there is room."""

    def test_canvas_is_whole_in_the_window_and_exact(self):
        for engine in ENGINES:
            for name, viewport, scale, beside in WINDOWS:
                with self.subTest(engine=engine, case=name):
                    run = seen(engine, name)
                    layout = run["layout"]
                    self.assertEqual((layout["width"], layout["height"]),
                                     (viewport.width, viewport.height), layout)
                    self.assertAlmostEqual(layout["ratio"], viewport.ratio, delta=0.02)
                    self.assertEqual(run["words"]["scale"], scale, layout)
                    box = layout["canvas"]
                    self.assertGreaterEqual(min(box["left"], box["top"]), 0, layout)
                    self.assertLessEqual(box["right"], layout["seenWidth"], layout)
                    self.assertLessEqual(box["bottom"], layout["seenHeight"], layout)
                    self.assertLessEqual(layout["scrolled"], viewport.width, layout)
                    self.assertEqual(layout["chosen"], "side" if beside else "stack", layout)
                    if beside:
                        self.assertGreaterEqual(layout["words"]["left"], box["right"], layout)
                    result = compare(run["finished"], scale)
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class ReducedMotion(unittest.TestCase):
    """With prefers-reduced-motion: reduce, in each engine."""

    def test_nothing_moves_before_the_start_button_then_the_whole_run(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                run = seen(engine, "reduced-motion")
                self.assertEqual(run["before"], 0)
                self.assertIn("Start drawing", run["ready"]["status"])
                self.assertEqual(run["focus"]["id"], "start", run["focus"])
                self.assertEqual(run["focus"]["outline"], "solid", run["focus"])
                self.assertGreaterEqual(run["focus"]["width"], 2, run["focus"])
                seconds = animation_seconds(run["timeouts"])
                self.assertIsNotNone(seconds)
                self.assertGreaterEqual(seconds, LEAF_COUNT * PAUSE_MS / 1000)
                self.assertEqual(run["words"]["state"], "finished")
                result = compare(run["finished"], run["words"]["scale"])
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class Loading(unittest.TestCase):
    """What the page says while its WebAssembly arrives slowly."""

    def test_the_page_shows_how_much_has_arrived(self):
        for engine in ENGINES:
            with self.subTest(engine=engine):
                said = seen(engine, "slow-load")["said"]
                loading = [w for w in said if w["state"] == "loading" and w["count"]]
                self.assertTrue(any(0 < w["count"] < w["max"] for w in loading), said[:5])
                arrived = [int(re.fullmatch(r"Loading: (\d+) of \d+ KB", w["counted"]).group(1))
                           for w in loading if w["counted"].startswith("Loading:")]
                self.assertGreater(len(set(arrived)), 2, arrived)
                self.assertEqual(arrived, sorted(arrived))
                self.assertEqual({w["status"] for w in loading}, {"Loading the program\u2026"})
                self.assertIn(said[-1]["state"], ("drawing", "finished"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
