"""The browser's pace figures for docs/bench.md: the web build's page in each
engine (headless Chromium, Firefox ESR in an Xvfb), nothing else asked of it
(no screenshots), N times, each run next to the same engine's own chain of
1024 setTimeout(20), the most a page that pauses 20 ms 1024 times can hope for.

    /usr/bin/python3 bench/web_pace.py SITE [RUNS] [ENGINE...]

SITE is the installed page (scripts/test-platforms web leaves it in
build/web/site); ENGINE is chromium or firefox (default both). For each run
it prints the animation's length, from the first pause asked for to the end
of the 1024th as the page's timeouts show them, and where the time went: the
pauses themselves (the timer's own lateness) and the time between them (the
present, the program's drawing, the runtime's unwinding and rewinding); then
the chain's length; then the display phase's CPU: every process of the
browser, from 1 s after the animation over 5 s, in % of a core, in all and by
kind of process. Then the median, least and most of each. The program's runs
and the chain's alternate, so that both meet the same load.
"""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_page import (LEAF_COUNT, PAUSE_MS, PageServer, animation_seconds,  # noqa: E402
                          engines, pauses)

DISPLAY_SETTLE_S = 1
DISPLAY_MEASURE_S = 5
LIMIT_S = 180

# 1024 timeouts of 20 ms, each asked for when the one before has ended, as
# the program's pauses are: the page's head gets the same trace of them.
CHAIN_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>chain</title><link rel="icon" href="data:,"></head>
<body><script>
  let left = %d;
  function step() { if (--left > 0) setTimeout(step, %d); }
  setTimeout(step, %d);
</script></body></html>
""" % (LEAF_COUNT, PAUSE_MS, PAUSE_MS)


def program_run(engine, origin):
    page = engine(origin + "/index.html")
    try:
        page.wait_for(lambda: page.ended_pause_count() >= LEAF_COUNT, LIMIT_S, "1024th pause")
        timeouts = page.timeouts()
        time.sleep(DISPLAY_SETTLE_S)
        before = page.cpu_seconds()
        time.sleep(DISPLAY_MEASURE_S)
        after = page.cpu_seconds()
        cpu = {kind: 100 * (after[kind] - before.get(kind, 0)) / DISPLAY_MEASURE_S
               for kind in after}
    finally:
        page.close()
    taken = pauses(timeouts)[:LEAF_COUNT]
    paused = sum(end - asked for asked, end, _ in taken) / 1000
    return animation_seconds(timeouts), paused, cpu


def chain_run(engine, origin):
    page = engine(origin + "/index.html")
    try:
        page.wait_for(lambda: page.ended_pause_count() >= LEAF_COUNT, LIMIT_S, "1024th timeout")
        return animation_seconds(page.timeouts())
    finally:
        page.close()


def summary(name, values, unit):
    return ("%s: median %.3f %s, least %.3f, most %.3f"
            % (name, statistics.median(values), unit, min(values), max(values)))


def bench(name, engine, site, runs):
    design = LEAF_COUNT * PAUSE_MS / 1000
    with tempfile.TemporaryDirectory() as chain_site:
        with open(os.path.join(chain_site, "index.html"), "w") as page:
            page.write(CHAIN_PAGE)
        server, chain_server = PageServer(site), PageServer(chain_site)
        lengths, chains, paused, cpus, kinds = [], [], [], [], {}
        try:
            for index in range(runs):
                seconds, in_pauses, cpu = program_run(engine, server.origin)
                chain = chain_run(engine, chain_server.origin)
                lengths.append(seconds)
                chains.append(chain)
                paused.append(in_pauses)
                cpus.append(sum(cpu.values()))
                for kind, share in cpu.items():
                    kinds.setdefault(kind, []).append(share)
                print("%s run %d: animation %.3f s (%.3f x %.2f s; %.3f x the chain): %.3f s in"
                      " pauses, %.3f s between; chain %.3f s; display-phase CPU %.1f %% of a"
                      " core (%s)"
                      % (name, index + 1, seconds, seconds / design, design, seconds / chain,
                         in_pauses, seconds - in_pauses, chain, cpus[-1],
                         ", ".join("%s %.1f" % item for item in sorted(cpu.items()))),
                      flush=True)
        finally:
            server.close()
            chain_server.close()
    ratios = [length / chain for length, chain in zip(lengths, chains)]
    figures = [("animation", lengths, "s"), ("in pauses", paused, "s"), ("chain", chains, "s"),
               ("animation / chain", ratios, "x"), ("display-phase CPU", cpus, "%")]
    figures += [("  of it " + kind, values, "%") for kind, values in sorted(kinds.items())]
    for figure, values, unit in figures:
        print("%s %s" % (name, summary(figure, values, unit)))


def main():
    arguments = sys.argv[1:]
    if not arguments:
        sys.exit("usage: web_pace.py SITE [RUNS] [ENGINE...]")
    site = arguments.pop(0)
    runs = int(arguments.pop(0)) if arguments and arguments[0].isdigit() else 5
    known = engines()
    chosen = arguments or list(known)
    for name in chosen:
        if name not in known:
            sys.exit("unknown engine %s; the engines are %s" % (name, ", ".join(known)))
    for name in chosen:
        bench(name, known[name], site, runs)


if __name__ == "__main__":
    main()
