"""What the browser tests (tests/web/browser_test.py) and the browser's pace
figures (bench/web_pace.py) share, whichever engine shows the page: the build
folder served on 127.0.0.1, the page's interface (BrowserPage), each engine's
page behind it (ENGINES: chromium_page.ChromiumPage, firefox_page.FirefoxPage),
and a trace of the page's timeouts.

The trace replaces the page's setTimeout before any of the page's scripts
run: Emscripten's Asyncify turns each SDL_Delay into one timeout, and every
other yield of the program to the page is a timeout too, so the page's turns
are read from it as the SDL shim's trace gives the calls on the desktop, one
entry a timeout: when it was asked for, when it ended, how long. The server
puts it at the top of index.html as it hands the page out, the same way for
every engine.
"""

import functools
import http.server
import io
import os
import threading
import time

from PIL import Image

# The design's figures, as the program keeps them: 1024 leaves, each followed
# by a pause of 20 ms.
LEAF_COUNT = 1024
PAUSE_MS = 20

# How long one command to the browser may take. A tab whose script never
# yields answers no command at all; this stops the wait for it.
COMMAND_LIMIT_S = 60

TRACE_TIMEOUTS = """
window.trevaneTimeouts = [];
(function () {
  const setTimeoutNative = window.setTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    const timeout = [performance.now(), null, delay];
    window.trevaneTimeouts.push(timeout);
    return setTimeoutNative.call(window, function () {
      timeout[1] = performance.now();
      return callback.apply(this, arguments);
    }, window.trevaneFastPauses && delay === %(pause)d ? 0 : delay, ...rest);
  };
})();
"""

# Every change of the text of a live region (role status, alert or log, or
# aria-live), as a screen reader would be told it: the texts in order.
TRACE_ANNOUNCEMENTS = """
window.trevaneAnnounced = [];
document.addEventListener("DOMContentLoaded", function () {
  const regions = () => document.querySelectorAll(
    "[role=status], [role=alert], [role=log], [aria-live]");
  const last = new Map();
  regions().forEach(region => last.set(region, region.textContent));
  new MutationObserver(function () {
    regions().forEach(function (region) {
      if (last.get(region) !== region.textContent) {
        last.set(region, region.textContent);
        window.trevaneAnnounced.push(region.textContent);
      }
    });
  }).observe(document.body, {subtree: true, childList: true, characterData: true});
});
"""


class _PageHandler(http.server.SimpleHTTPRequestHandler):
    """The folder's files, index.html with the traces first in its head; a
    404 for each name in missing, a page of HTML with status 200 for each
    name in html_for (a host's answer for a file it does not have), and the
    names in slow sent at SLOW_BYTES_PER_S."""

    def __init__(self, *arguments, missing=(), html_for=(), slow=(), fast=False, **options):
        self.missing, self.html_for, self.slow, self.fast = missing, html_for, slow, fast
        super().__init__(*arguments, **options)

    def do_GET(self):
        name = self.path.split("?", 1)[0].lstrip("/") or "index.html"
        if name in self.missing:
            self.send_error(404)
            return
        if name in self.html_for:
            self._send(b"<!doctype html><title>Not here</title><p>This site has no such page.",
                       "text/html; charset=utf-8")
            return
        if name in self.slow:
            with open(os.path.join(self.directory, name), "rb") as file:
                self._send(file.read(), self.guess_type(name), slow=True)
            return
        if name != "index.html":
            super().do_GET()
            return
        trace = TRACE_TIMEOUTS % {"pause": PAUSE_MS} + TRACE_ANNOUNCEMENTS
        if self.fast:
            trace = "window.trevaneFastPauses = true;\n" + trace
        with open(os.path.join(self.directory, name), "rb") as page:
            body = page.read().replace(b"<head>", b"<head>\n<script>%s</script>"
                                       % trace.encode(), 1)
        self._send(body, "text/html; charset=utf-8")

    def _send(self, body, kind, slow=False):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not slow:
            self.wfile.write(body)
            return
        step = SLOW_BYTES_PER_S // 10
        for start in range(0, len(body), step):
            self.wfile.write(body[start:start + step])
            self.wfile.flush()
            time.sleep(0.1)

    def log_message(self, *arguments):
        pass


# How fast a slow file arrives: the WebAssembly (865 KB) in about four
# seconds.
SLOW_BYTES_PER_S = 200 * 1024


class PageServer:
    """Serves one folder on host (127.0.0.1 unless told; any address of the
    loopback range), on a port the system picks; see _PageHandler for
    missing, html_for and slow. fast makes each of the program's 20 ms pauses
    a timeout of 0 (still traced as 20 ms), for runs that look at the
    finished picture only."""

    def __init__(self, folder, missing=(), html_for=(), slow=(), fast=False, host="127.0.0.1"):
        handler = functools.partial(_PageHandler, directory=folder, missing=tuple(missing),
                                    html_for=tuple(html_for), slow=tuple(slow), fast=fast)
        self.server = http.server.ThreadingHTTPServer((host, 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.origin = "http://%s:%d" % (host, self.server.server_port)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Viewport:
    """The window a page is shown in: its size in CSS pixels, the device
    pixel ratio, and whether it is a phone's (which lays a page out by its
    viewport meta, and at 980 px without one).

    A page zoom is a ratio too: 1920 x 1080 at 150 % gives the page what
    1280 x 720 at ratio 1.5 does (innerWidth, devicePixelRatio and the
    resolution media query), so the tests ask for that."""

    def __init__(self, width=800, height=900, ratio=1, phone=False, inner=False):
        self.width, self.height, self.ratio, self.phone = width, height, ratio, phone
        # inner: the size is the page's viewport itself, not a window's
        # (headless Chromium's window of 768 px shows 625 px of page).
        self.inner = inner or phone

    def __repr__(self):
        return "%dx%d at %g%s" % (self.width, self.height, self.ratio,
                                  ", phone" if self.phone else "")


# The page's background (web/index.html); the canvas's own is black.
PAGE_BACKGROUND = (0x20, 0x20, 0x20)


def _surrounded_by_the_page(picture, box):
    """Whether the pixels just outside box, on all four sides, are the page's
    background, and the box's own edges hold none of it."""
    left, top, right, bottom = box
    if left < 1 or top < 1 or right >= picture.width or bottom >= picture.height:
        return False
    outside = [(left - 1, top - 1, right + 1, top), (left - 1, bottom, right + 1, bottom + 1),
               (left - 1, top, left, bottom), (right, top, right + 1, bottom)]
    inside = [(left, top, right, top + 1), (left, bottom - 1, right, bottom),
              (left, top, left + 1, bottom), (right - 1, top, right, bottom)]
    return (all(_colours(picture, strip) == {PAGE_BACKGROUND} for strip in outside) and
            not any(PAGE_BACKGROUND in _colours(picture, strip) for strip in inside))


def _where_drawn(picture, box):
    """box, moved by at most a device pixel each way to where the page's
    background surrounds it; box itself where nothing does."""
    for dy in (0, -1, 1):
        for dx in (0, -1, 1):
            moved = [box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy]
            if _surrounded_by_the_page(picture, moved):
                return moved
    return box


def _colours(picture, strip):
    return {colour for _, colour in picture.crop(strip).getcolors(1 << 16)}


class BrowserPage:
    """One browser showing the program's page. Each engine gives script(),
    viewport_png(), console_messages(), set_ratio(), press_keys(), close()
    and browser_processes(); the rest is read from the page alike.

    Each engine's page takes the url and the options webgl (False: none
    offered), viewport (a Viewport), javascript (False: switched off) and
    reduced_motion (True: prefers-reduced-motion is reduce)."""

    frozen = False

    def script(self, body):
        """Runs body, a function body that may return a value, in the page."""
        raise NotImplementedError

    def viewport_png(self):
        """A screenshot of what the window shows of the page, in device
        pixels."""
        raise NotImplementedError

    def canvas_png(self, box=None):
        """The canvas as the browser composites it, in device pixels.
        (Reading the canvas from script gives black: the program's WebGL
        context keeps no drawing buffer after a frame is shown.)

        The canvas is cut from the viewport's picture. Where the page puts it
        at a fraction of a device pixel, the browser draws it on a whole one
        of its own choosing: Chromium drew a canvas 192.59 CSS pixels down at
        ratio 2 from device row 386 after a change of ratio, and from 385
        when started at 2. So the cut is made where the page's background
        surrounds it, within a device pixel of its box. (The drivers' own
        screenshots of an element miss too: Firefox's is the box's size
        rounded down, 1279 device pixels for a canvas 1280 wide at 1.5.)

        box is canvas_box(), where the caller has read it already."""
        box = box or self.canvas_box()
        shot = Image.open(io.BytesIO(self.viewport_png())).convert("RGB")
        cut = io.BytesIO()
        shot.crop(_where_drawn(shot, box)).save(cut, "PNG")
        return cut.getvalue()

    def canvas_box(self):
        """Where the window shows the canvas: its left, top, right and bottom
        edges in device pixels, each rounded to a whole one."""
        return self.script("""
            const box = document.getElementById('canvas').getBoundingClientRect();
            return [box.left, box.top, box.right, box.bottom].map(
                edge => Math.round(edge * devicePixelRatio));""")

    def console_messages(self):
        """Every console message of the page so far."""
        raise NotImplementedError

    def set_ratio(self, ratio):
        """Changes the device pixel ratio under the page as it runs, as
        zooming or moving the window to another screen does."""
        raise NotImplementedError

    def browser_processes(self):
        """The ids of every process of the browser."""
        raise NotImplementedError

    def close(self):
        raise NotImplementedError

    def timeouts(self):
        """The trace: [asked at, ended at or None, delay] in ms, in order."""
        return self.script("return window.trevaneTimeouts")

    def ended_pause_count(self):
        return self.script(
            "return window.trevaneTimeouts.filter(t => t[2] === %d && t[1] !== null).length"
            % PAUSE_MS)

    def title(self):
        return self.script("return document.title")

    def output(self):
        """The program's standard output as the page shows it."""
        return self.script("return document.getElementById('output').textContent")

    def exit_status(self):
        """The status the program exited with, or None while it runs."""
        status = self.script("return document.body.dataset.exitStatus")
        return None if status is None else int(status)

    def words(self):
        """What the page says of the run: its state (loading, ready, drawing,
        finished, failed), the status line, what failed and the sentence on
        it, the whole number of device pixels a canvas pixel takes, the
        meter's value and maximum and its words, and the canvas's text
        alternative."""
        return self.script("""
            const body = document.body, problem = document.getElementById('problem');
            const meter = document.getElementById('meter');
            return {state: body.dataset.state, status: document.getElementById('status').textContent,
                    problem: body.dataset.problem || null,
                    sentence: problem.hidden ? null : problem.textContent,
                    scale: Number(body.dataset.canvasScale),
                    count: meter.hasAttribute('value') ? meter.value : null, max: meter.max,
                    counted: document.getElementById('count').textContent,
                    label: document.getElementById('canvas').getAttribute('aria-label')};""")

    def layout(self):
        """Where the page lies in its window, in CSS pixels: the viewport,
        how far the page reaches (scrollWidth, scrollHeight), the canvas's
        box and the box of the words beside or above it (#top), and which
        layout the page chose."""
        return self.script("""
            const box = element => {
                const rect = document.getElementById(element).getBoundingClientRect();
                return {left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom};
            };
            const root = document.documentElement;
            return {width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
                    seenWidth: root.clientWidth, seenHeight: root.clientHeight,
                    scrolled: root.scrollWidth, room: document.body.clientWidth,
                    canvas: box('canvas'), words: box('top'), chosen: document.body.dataset.layout};""")

    def announced(self):
        """Each change of a live region's text, in order."""
        return self.script("return window.trevaneAnnounced")

    def press_keys(self, *keys):
        """Presses and lets go of each key in turn, as a keyboard does (keys
        are WebDriver's: "\\ue004" is Tab, "\\ue007" Enter)."""
        raise NotImplementedError

    def focus_ring(self):
        """The focused element's id and its outline as drawn: style and
        width in CSS pixels."""
        return self.script("""
            const focused = document.activeElement, style = getComputedStyle(focused);
            return {id: focused.id, outline: style.outlineStyle,
                    width: parseFloat(style.outlineWidth)};""")

    def fetched(self):
        """Every address the page fetched, the page itself first."""
        return self.script("return [location.href].concat("
                           "performance.getEntriesByType('resource').map(e => e.name))")

    def wait_for(self, condition, seconds, what):
        """Polls condition() until it is true; a page that never gets there
        within the generous limit fails with what it was waiting for."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                if condition():
                    return
            except Exception as error:
                self.frozen = True
                raise AssertionError("the page stopped answering while waiting for the %s: %s"
                                     % (what, error)) from error
            if time.monotonic() > deadline:
                raise AssertionError("no %s after %d s" % (what, seconds))
            time.sleep(0.1)

    def cpu_seconds(self):
        """User and system time so far of every process of the browser, by
        kind: Chromium's --type ("renderer", "gpu-process", ...) or
        Firefox's -contentproc kind ("tab", "gpu", ...), "browser" for the
        main process."""
        ticks = os.sysconf("SC_CLK_TCK")
        seconds = {}
        for pid in self.browser_processes():
            try:
                with open("/proc/%d/stat" % pid) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                with open("/proc/%d/cmdline" % pid) as cmdline:
                    # Chromium rewrites its processes' command lines into one
                    # string: their words are split on spaces too.
                    arguments = cmdline.read().replace("\0", " ").split()
            except OSError:
                continue
            kind = _process_kind(arguments)
            # utime and stime are the stat file's 14th and 15th fields.
            seconds[kind] = seconds.get(kind, 0) + (int(fields[11]) + int(fields[12])) / ticks
        return seconds


def _process_kind(arguments):
    for argument in arguments:
        if argument.startswith("--type="):
            return argument[len("--type="):]
    if "-contentproc" in arguments:
        # Firefox names the kind last: ... -contentproc ... tab|gpu|socket|rdd|utility
        return arguments[-1] or arguments[-2]
    return "browser"


def pauses(timeouts):
    """The program's pauses among the timeouts of a trace."""
    return [timeout for timeout in timeouts if timeout[2] == PAUSE_MS]


def animation_seconds(timeouts):
    """From the first pause asked for to the end of the 1024th: the animation
    as its pauses show it. None until the 1024th has ended."""
    taken = pauses(timeouts)
    if len(taken) < LEAF_COUNT or taken[LEAF_COUNT - 1][1] is None:
        return None
    return (taken[LEAF_COUNT - 1][1] - taken[0][0]) / 1000


def descendants(pid):
    """pid's processes below it, at every depth, pid itself not among them."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(parent, []).append(int(entry))
    found, queue = [], list(children.get(pid, []))
    while queue:
        current = queue.pop()
        found.append(current)
        queue += children.get(current, [])
    return found


def engines():
    """Each engine's page by name, in the order the tests run them."""
    from chromium_page import ChromiumPage
    from firefox_page import FirefoxPage
    return {"chromium": ChromiumPage, "firefox": FirefoxPage}
