#!/usr/bin/env python3
"""Runs the swfdec trace movies through flashrun and compares what trace()
printed with what Adobe's player printed, byte for byte.

Each movie plays until 10 frames have passed after its first (flashrun
--frames 11: Adobe's recordings end there); a movie passes when its trace
output equals NAME.swf.trace exactly. Prints the count, the movies
that crashed or hung, and the failures grouped by the first word of their
names; exits 1 when fewer than --floor movies pass, or when any movie made
flashrun crash or hang.

The movies are test data outside the repository: by default
../shared/flash-conformance/swfdec-trace beside the repository, or the
folder named by TIVOLDA_FLASH_CONFORMANCE.
"""
import argparse
import collections
import concurrent.futures
import os
import subprocess
import sys
import tempfile

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DEFAULT_SUITE = os.path.join(REPO, "..", "shared", "flash-conformance", "swfdec-trace")


def run_one(flashrun, movie, timeout, scratch):
    """(name, outcome, detail): outcome is pass, fail, crash or hang."""
    name = os.path.basename(movie)
    out = os.path.join(scratch, name + ".out")
    # A sanitizer's report must not pass for the runner's own "not a movie".
    env = dict(os.environ)
    for var in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        env[var] = (env.get(var, "") + ":exitcode=86").lstrip(":")
    try:
        done = subprocess.run([flashrun, "--frames", "11", "--trace", out, movie],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return name, "hang", f"no end within {timeout} s"
    if done.returncode not in (0, 1):
        return name, "crash", f"exit {done.returncode}: {done.stderr.decode('utf-8', 'replace')[-300:]}"
    with open(movie + ".trace", "rb") as f:
        want = f.read()
    try:
        with open(out, "rb") as f:
            got = f.read()
    except OSError:
        got = b""
    if done.returncode == 1:
        return name, "fail", "not read: " + done.stderr.decode("utf-8", "replace").strip()[:200]
    return name, ("pass" if got == want else "fail"), ""


def group_of(name):
    return name.split("-")[0].split(".")[0]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--flashrun", required=True)
    ap.add_argument("--suite", default=os.environ.get("TIVOLDA_FLASH_CONFORMANCE", DEFAULT_SUITE))
    ap.add_argument("--floor", type=int, default=0, help="fewest passing movies accepted")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("--only", default="", help="run only movies whose names start with this")
    ap.add_argument("--list", default="", help="write every movie's outcome to this file")
    args = ap.parse_args()

    if not os.path.isdir(args.suite):
        print(f"swfdec_trace: no conformance movies at {args.suite}; skipped")
        return 0
    movies = sorted(os.path.join(args.suite, n) for n in os.listdir(args.suite)
                    if n.endswith(".swf") and n.startswith(args.only)
                    and os.path.exists(os.path.join(args.suite, n + ".trace")))
    results = []
    with tempfile.TemporaryDirectory(prefix="swfdec-trace-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(run_one, args.flashrun, m, args.timeout, scratch) for m in movies]
            for f in concurrent.futures.as_completed(futures):
                results.append(f.result())
    results.sort()
    if args.list:
        with open(args.list, "w", encoding="utf-8") as f:
            for name, outcome, detail in results:
                f.write(f"{outcome}\t{name}\t{detail}\n")

    passed = [r for r in results if r[1] == "pass"]
    broken = [r for r in results if r[1] in ("crash", "hang")]
    failed = collections.Counter(group_of(r[0]) for r in results if r[1] != "pass")
    total = collections.Counter(group_of(r[0]) for r in results)
    print("failures by area (failed/movies):")
    for group, count in sorted(failed.items(), key=lambda kv: (-kv[1], kv[0])):
        print(f"  {group:24} {count}/{total[group]}")
    for name, outcome, detail in broken:
        print(f"{outcome}: {name}: {detail}")
    share = 100.0 * len(passed) / max(1, len(results))
    print(f"swfdec trace movies: {len(passed)} of {len(results)} match ({share:.1f}%), floor {args.floor}")
    print(f"{len(passed)} passed, {len(results) - len(passed)} failed")
    if broken:
        print(f"swfdec_trace: {len(broken)} movies crashed or hung the runner")
        return 1
    if len(passed) < args.floor:
        print(f"swfdec_trace: {len(passed)} below the floor of {args.floor}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
