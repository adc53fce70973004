"""ChromiumPage runs the program's web build in a real headless Chromium, for
the browser tests (tests/web/browser_test.py) and the browser's pace figures
(bench/web_pace.py): the build folder served on 127.0.0.1, Chromium driven by
chromedriver, the canvas as the browser shows it, and a trace of the pauses.

The trace replaces the page's setTimeout before any of the page's scripts
run: Emscripten's Asyncify turns each SDL_Delay into one timeout, and every
other yield of the program to the page is a timeout too, so the page's turns
are read from it as the SDL shim's trace gives the calls on the desktop, one
entry a timeout: when it was asked for, when it ended, how long.
"""

import functools
import http.server
import os
import signal
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.remote.remote_connection import RemoteConnection

# The design's figures, as the program keeps them: 1024 leaves, each followed
# by a pause of 20 ms.
LEAF_COUNT = 1024
PAUSE_MS = 20

# How long one command to the browser may take. A tab whose script never
# yields answers no command at all; this stops the wait for it.
COMMAND_LIMIT_S = 60

_TRACE_TIMEOUTS = """
window.trevaneTimeouts = [];
(function () {
  const setTimeoutNative = window.setTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    const timeout = [performance.now(), null, delay];
    window.trevaneTimeouts.push(timeout);
    return setTimeoutNative.call(window, function () {
      timeout[1] = performance.now();
      return callback.apply(this, arguments);
    }, delay, ...rest);
  };
})();
"""


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


class PageServer:
    """Serves one folder on 127.0.0.1, on a port the system picks."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.origin = "http://127.0.0.1:%d" % self.server.server_port

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class ChromiumPage:
    """One headless Chromium showing the program's page."""

    def __init__(self, url, webgl=True):
        options = webdriver.ChromeOptions()
        options.binary_location = os.environ.get("TREVANE_CHROMIUM", "/usr/bin/chromium")
        arguments = ["--headless=new", "--window-size=800,700", "--force-device-scale-factor=1",
                     # No GPU here: WebGL runs on Chromium's software renderer,
                     # which it offers only when asked.
                     "--enable-unsafe-swiftshader"]
        if not webgl:
            arguments += ["--disable-webgl", "--disable-3d-apis"]
        # Chromium refuses to start its sandbox as root.
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")
        for argument in arguments:
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        RemoteConnection.set_timeout(COMMAND_LIMIT_S)
        service = Service(os.environ.get("TREVANE_CHROMEDRIVER", "/usr/bin/chromedriver"))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.console = []
        self.frozen = False
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": _TRACE_TIMEOUTS})
        try:
            self.driver.get(url)
            self.canvas = self.driver.find_element(By.ID, "canvas")
        except Exception as error:
            self.frozen = True
            self.close()
            raise AssertionError("the page did not load: %s" % error) from error

    def close(self):
        # A frozen tab answers no command, not even the one that ends the
        # browser: end what this page started first, then chromedriver.
        if self.frozen:
            for pid in _descendants(self.driver.service.process.pid)[1:]:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.driver.quit()

    def canvas_png(self):
        """The canvas as the browser composites it. (Reading the canvas from
        script gives black: the program's WebGL context keeps no drawing
        buffer after a frame is shown.)"""
        return self.canvas.screenshot_as_png

    def timeouts(self):
        """The trace: [asked at, ended at or None, delay] in ms, in order."""
        return self.driver.execute_script("return window.trevaneTimeouts")

    def ended_pause_count(self):
        return self.driver.execute_script(
            "return window.trevaneTimeouts.filter(t => t[2] === %d && t[1] !== null).length"
            % PAUSE_MS)

    def output(self):
        """The program's standard output as the page shows it."""
        return self.driver.find_element(By.ID, "output").get_attribute("textContent")

    def exit_status(self):
        """The status the program exited with, or None while it runs."""
        status = self.driver.execute_script("return document.body.dataset.exitStatus")
        return None if status is None else int(status)

    def console_messages(self):
        """Every console message so far (chromedriver hands each out once)."""
        self.console += [entry["message"] for entry in self.driver.get_log("browser")]
        return self.console

    def fetched(self):
        """Every address the page fetched, the page itself first."""
        return self.driver.execute_script(
            "return [location.href].concat("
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
        """User and system time so far of every Chromium process of this
        page, by kind: "renderer" (the page's script and WebAssembly),
        "gpu-process" (WebGL, on the software renderer here), "browser" and
        the rest by Chromium's --type."""
        ticks = os.sysconf("SC_CLK_TCK")
        seconds = {}
        for pid in _descendants(self.driver.service.process.pid)[1:]:
            try:
                with open("/proc/%d/stat" % pid) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                with open("/proc/%d/cmdline" % pid) as cmdline:
                    arguments = cmdline.read().replace("\0", " ").split()
            except OSError:
                continue
            kinds = [a[len("--type="):] for a in arguments if a.startswith("--type=")]
            kind = kinds[0] if kinds else "browser"
            # utime and stime are the stat file's 14th and 15th fields.
            seconds[kind] = seconds.get(kind, 0) + (int(fields[11]) + int(fields[12])) / ticks
        return seconds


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


def _descendants(pid):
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
    found, queue = [], [pid]
    while queue:
        current = queue.pop()
        found.append(current)
        queue += children.get(current, [])
    return found
