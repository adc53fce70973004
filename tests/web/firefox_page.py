"""FirefoxPage: the program's page in Debian's firefox-esr, driven through
Firefox's own Marionette protocol from Python's standard library (Debian has
no geckodriver). See browser_page.py for the interface the tests use.

Marionette is a TCP socket on 127.0.0.1 that takes WebDriver's commands as
JSON: each message is its length in decimal, a colon and the JSON text. A
command is [0, id, name, parameters], its answer [1, id, error, result]. With
the preference marionette.port at 0 Firefox picks a free port and writes it
to MarionetteActivePort in its profile.

Headless Firefox offers no WebGL (it has no GL context without a display), so
each page runs in a private Xvfb of its own, in kiosk mode: the page fills the
screen, which is the viewport's size in device pixels. Firefox's console goes
to its standard output (devtools.console.stdout.content), kept in the profile.
"""

import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from browser_page import COMMAND_LIMIT_S, BrowserPage, Viewport, descendants

START_LIMIT_S = 60


class MarionetteError(Exception):
    pass


class Marionette:
    """A connection to one Firefox's Marionette server."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=COMMAND_LIMIT_S)
        self.received = b""
        self.last_id = 0
        hello = self._read()
        if hello.get("marionetteProtocol") != 3:
            raise MarionetteError("not Marionette's protocol 3: %s" % hello)

    def _read(self):
        while b":" not in self.received:
            self._receive()
        length, self.received = self.received.split(b":", 1)
        while len(self.received) < int(length):
            self._receive()
        message, self.received = self.received[:int(length)], self.received[int(length):]
        return json.loads(message)

    def _receive(self):
        data = self.socket.recv(1 << 16)
        if not data:
            raise MarionetteError("Firefox closed the connection")
        self.received += data

    def command(self, name, parameters=None):
        """Sends one command and returns its result; an error is raised."""
        self.last_id += 1
        text = json.dumps([0, self.last_id, name, parameters or {}]).encode()
        self.socket.sendall(b"%d:%s" % (len(text), text))
        kind, answered, error, result = self._read()
        if kind != 1 or answered != self.last_id:
            raise MarionetteError("answer %s to command %d" % (answered, self.last_id))
        if error:
            raise MarionetteError("%s: %s" % (error.get("error"), error.get("message")))
        return result

    def close(self):
        self.socket.close()


def _preferences(viewport, webgl, javascript, reduced_motion):
    preferences = {
        "javascript.enabled": javascript,
        "ui.prefersReducedMotion": 1 if reduced_motion else 0,
        "marionette.port": 0,
        "layout.css.devPixelsPerPx": "%g" % viewport.ratio,
        # A phone's layout: the viewport meta is honoured (980 px without one).
        "dom.meta-viewport.enabled": viewport.phone,
        # Mesa's software renderer is on Firefox's block list.
        "webgl.force-enabled": webgl,
        "webgl.disabled": not webgl,
        "devtools.console.stdout.content": True,
        "toolkit.legacyUserProfileCustomizations.stylesheets": True,
        # Nothing of a first start, and nothing asked of the network.
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.startup.page": 0,
        "browser.aboutwelcome.enabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True,
        "app.normandy.enabled": False,
        "browser.safebrowsing.update.enabled": False,
        "extensions.update.enabled": False,
        "network.captive-portal-service.enabled": False,
        "network.connectivity-service.enabled": False,
        "services.settings.server": "http://127.0.0.1:9/",
    }
    return "".join("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value))
                   for name, value in preferences.items())


class FirefoxPage(BrowserPage):
    """One firefox-esr in its own Xvfb, showing the program's page at url."""

    name = "Firefox"

    def __init__(self, url, webgl=True, viewport=None, javascript=True, reduced_motion=False):
        viewport = viewport or Viewport()
        self.profile = tempfile.mkdtemp(prefix="trevane-firefox-")
        self.xvfb = self.firefox = self.marionette = None
        try:
            with open(os.path.join(self.profile, "user.js"), "w") as prefs:
                prefs.write(_preferences(viewport, webgl, javascript, reduced_motion))
            # Firefox's window is at least 500 CSS pixels wide; a phone's is
            # narrower. The profile's own style sheet for the browser's
            # window lifts that floor.
            os.mkdir(os.path.join(self.profile, "chrome"))
            with open(os.path.join(self.profile, "chrome", "userChrome.css"), "w") as sheet:
                sheet.write(":root { min-width: 0 !important; min-height: 0 !important; }\n")
            # Room for the window at three times its ratio (set_ratio).
            self.viewport = viewport
            display = self._start_xvfb(round(viewport.width * max(viewport.ratio, 3)),
                                       round(viewport.height * max(viewport.ratio, 3)))
            self.console_path = os.path.join(self.profile, "console.txt")
            environment = dict(os.environ, DISPLAY=display, MOZ_CRASHREPORTER_DISABLE="1")
            environment.pop("WAYLAND_DISPLAY", None)
            with open(self.console_path, "wb") as console:
                self.firefox = subprocess.Popen(
                    [os.environ.get("TREVANE_FIREFOX", "/usr/bin/firefox-esr"), "--marionette",
                     # set_ratio sets a preference, which takes the browser's
                     # own context.
                     "-remote-allow-system-access",
                     "--no-remote", "--kiosk", "--profile", self.profile],
                    env=environment, stdin=subprocess.DEVNULL, stdout=console,
                    stderr=subprocess.STDOUT, start_new_session=True)
            self.marionette = Marionette(self._marionette_port())
            self.marionette.command("WebDriver:NewSession", {"capabilities": {
                "pageLoadStrategy": "normal",
                "timeouts": {"script": COMMAND_LIMIT_S * 1000,
                             "pageLoad": COMMAND_LIMIT_S * 1000}}})
            self._size_window()
            self.marionette.command("WebDriver:Navigate", {"url": url})
        except Exception as error:
            self.frozen = True
            self.close()
            raise AssertionError("the page did not load: %s" % error) from error

    def _size_window(self):
        # Without a window manager the kiosk's window is not made full
        # screen: it is given the viewport's size here, in CSS pixels.
        self.marionette.command("WebDriver:SetWindowRect", {
            "x": 0, "y": 0, "width": self.viewport.width, "height": self.viewport.height})

    def set_ratio(self, ratio):
        # Firefox takes the preference at once, as it takes a zoom; the
        # window keeps its size in device pixels, so it is sized again.
        self.marionette.command("Marionette:SetContext", {"value": "chrome"})
        try:
            self.marionette.command("WebDriver:ExecuteScript", {"script": (
                "Services.prefs.setStringPref('layout.css.devPixelsPerPx', '%g')" % ratio),
                "args": []})
        finally:
            self.marionette.command("Marionette:SetContext", {"value": "content"})
        self._size_window()

    def press_keys(self, *keys):
        actions = []
        for key in keys:
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.marionette.command("WebDriver:PerformActions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": actions}]})
        self.marionette.command("WebDriver:ReleaseActions")

    def _start_xvfb(self, width, height):
        reading, writing = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writing), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(writing,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(writing)
        with os.fdopen(reading) as announced:
            number = announced.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        return ":" + number

    def _marionette_port(self):
        path = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + START_LIMIT_S
        while time.monotonic() < deadline:
            if self.firefox.poll() is not None:
                raise AssertionError("firefox-esr exited with %d before Marionette listened"
                                     % self.firefox.returncode)
            try:
                with open(path) as active:
                    port = int(active.read().strip())
                socket.create_connection(("127.0.0.1", port), timeout=5).close()
                return port
            except (OSError, ValueError):
                time.sleep(0.1)
        raise AssertionError("no Marionette port from firefox-esr after %d s" % START_LIMIT_S)

    def script(self, body):
        return self.marionette.command("WebDriver:ExecuteScript",
                                       {"script": body, "args": []})["value"]

    def viewport_png(self):
        return base64.b64decode(self.marionette.command("WebDriver:TakeScreenshot", {
            "full": False, "hash": False, "scroll": False})["value"])

    def console_messages(self):
        with open(self.console_path, errors="replace") as console:
            return [line.rstrip("\n") for line in console if line.startswith("console.")]

    def browser_processes(self):
        return [self.firefox.pid] + descendants(self.firefox.pid)

    def close(self):
        if self.marionette is not None:
            if not self.frozen:
                try:
                    self.marionette.command("Marionette:Quit", {"flags": ["eForceQuit"]})
                except (OSError, MarionetteError):
                    pass
            self.marionette.close()
        if self.firefox is not None:
            try:
                self.firefox.wait(timeout=0 if self.frozen else 20)
            except subprocess.TimeoutExpired:
                pass
            if self.firefox.poll() is None:
                # Firefox started in a session of its own: its group is it
                # and its content processes.
                os.killpg(self.firefox.pid, signal.SIGKILL)
                self.firefox.wait()
        if self.xvfb is not None:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
