"""ChromiumPage: the program's page in a real headless Chromium, driven by
Debian's chromedriver through Debian's selenium (see browser_page.py for the
interface the tests use)."""

import os
import signal

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.remote.remote_connection import RemoteConnection

from browser_page import COMMAND_LIMIT_S, BrowserPage, Viewport, descendants


class ChromiumPage(BrowserPage):
    """One headless Chromium showing the program's page at url."""

    name = "Chromium"

    def __init__(self, url, webgl=True, viewport=None, javascript=True, reduced_motion=False):
        viewport = viewport or Viewport()
        options = webdriver.ChromeOptions()
        options.binary_location = os.environ.get("TREVANE_CHROMIUM", "/usr/bin/chromium")
        arguments = ["--headless=new", "--window-size=%d,%d" % (viewport.width, viewport.height),
                     "--force-device-scale-factor=%g" % viewport.ratio,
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
        try:
            if viewport.inner:
                # The page's viewport itself; a phone's screen (mobile)
                # honours the viewport meta, and without one lays the page
                # out 980 px wide.
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": viewport.width, "height": viewport.height,
                    "deviceScaleFactor": viewport.ratio, "mobile": viewport.phone})
            if not javascript:
                # The page's scripts only: the driver's own still run.
                self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled",
                                            {"value": True})
            if reduced_motion:
                self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                    "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
            self.driver.get(url)
        except Exception as error:
            self.frozen = True
            self.close()
            raise AssertionError("the page did not load: %s" % error) from error

    def script(self, body):
        return self.driver.execute_script(body)

    def viewport_png(self):
        return self.driver.get_screenshot_as_png()

    def press_keys(self, *keys):
        actions = ActionChains(self.driver)
        for key in keys:
            actions.key_down(key).key_up(key)
        actions.perform()

    def accessibility_tree(self):
        """Chromium's accessibility tree of the page, as a screen reader is
        given it: {role, name, value, live, hidden} for each node that is
        not ignored."""
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        found = []
        for node in nodes:
            if node.get("ignored"):
                continue
            properties = {entry["name"]: entry["value"].get("value")
                          for entry in node.get("properties", [])}
            found.append({"role": node.get("role", {}).get("value"),
                          "name": node.get("name", {}).get("value"),
                          "value": node.get("value", {}).get("value"),
                          "live": properties.get("live")})
        return found

    def set_ratio(self, ratio):
        # Sizes of 0 keep the window's own.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 0, "height": 0, "deviceScaleFactor": ratio, "mobile": False})

    def console_messages(self):
        # chromedriver hands each message out once.
        self.console += [entry["message"] for entry in self.driver.get_log("browser")]
        return self.console

    def browser_processes(self):
        # Chromium and its processes, below chromedriver.
        return descendants(self.driver.service.process.pid)

    def close(self):
        # A frozen tab answers no command, not even the one that ends the
        # browser: end what this page started first, then chromedriver.
        if self.frozen:
            for pid in self.browser_processes():
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.driver.quit()
