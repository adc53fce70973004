"""The browser's pace figures for docs/bench.md: the web build's page in a
headless Chromium, nothing else asked of it (no screenshots), N times.

    /usr/bin/python3 bench/web_pace.py SITE [RUNS]

SITE is the installed page (scripts/test-platforms web leaves it in
build/web/site). For each run it prints the animation's length, from the
first pause to the end of the 1024th as the page's timeouts show them, and
the display phase's CPU: every Chromium process of the page, from 1 s after
the animation over 5 s, in % of a core, in all and by kind of process. Then
the median, least and most of each.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from chromium_page import LEAF_COUNT, PAUSE_MS, ChromiumPage, PageServer, animation_seconds  # noqa: E402

DISPLAY_SETTLE_S = 1
DISPLAY_MEASURE_S = 5


def run(origin):
    page = ChromiumPage(origin + "/index.html")
    try:
        page.wait_for(lambda: page.ended_pause_count() >= LEAF_COUNT, 120, "1024th pause")
        seconds = animation_seconds(page.timeouts())
        time.sleep(DISPLAY_SETTLE_S)
        before = page.cpu_seconds()
        time.sleep(DISPLAY_MEASURE_S)
        after = page.cpu_seconds()
        cpu = {kind: 100 * (after[kind] - before.get(kind, 0)) / DISPLAY_MEASURE_S
               for kind in after}
    finally:
        page.close()
    return seconds, cpu


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: web_pace.py SITE [RUNS]")
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    server = PageServer(sys.argv[1])
    lengths, cpus, kinds = [], [], {}
    try:
        for index in range(runs):
            seconds, cpu = run(server.origin)
            lengths.append(seconds)
            cpus.append(sum(cpu.values()))
            for kind, share in cpu.items():
                kinds.setdefault(kind, []).append(share)
            print("run %d: animation %.3f s (%.3f x %.2f s), display-phase CPU %.1f %% of a core (%s)"
                  % (index + 1, seconds, seconds / (LEAF_COUNT * PAUSE_MS / 1000),
                     LEAF_COUNT * PAUSE_MS / 1000, cpus[-1],
                     ", ".join("%s %.1f" % item for item in sorted(cpu.items()))), flush=True)
    finally:
        server.close()
    figures = [("animation", lengths, "s"), ("display-phase CPU", cpus, "%")]
    figures += [("  of it " + kind, values, "%") for kind, values in sorted(kinds.items())]
    for name, values, unit in figures:
        print("%s: median %.3f %s, least %.3f, most %.3f"
              % (name, statistics.median(values), unit, min(values), max(values)))


if __name__ == "__main__":
    main()
