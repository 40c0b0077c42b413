#!/usr/bin/env python3
"""Scores `quillforge-convert --from auto` on a multilingual legacy site against its ground truth.

    bench/charsets_score.py [WORKDIR] [--pages N] [--seed S] [--list]

Builds quillforge-convert and charsets_multilingual_corpus, generates the site once in WORKDIR/corpus
(default ${TMPDIR:-/tmp}/quillforge-charsets-score), converts a fresh copy of it with --from auto
--recursive over every page type (.html .htm .xhtml .php .shtml .css), and sorts each page into:

  right     its text now is the truth (converted, or already UTF-8 and left as it was)
  left      left alone, with the reason the converter gave; split into pages a careful converter
            may leave alone (undeclared or wrongly declared legacy pages) and pages it should convert
  garbled   changed, but its text is not the truth: the worst outcome

Declarations are compared by position only (the charset a declaration names is not compared, since
the converter rewrites it to utf-8), a leading byte-order mark is ignored, and so is the <meta charset>
the converter adds to a page that declared nothing. --list prints every
garbled page; otherwise the first 20. QF_BUILD_DIR overrides the build directory.
"""

import argparse
import collections
import csv
import os
import re
import shutil
import signal
import subprocess
import sys

PAGE_TYPES = ["*.html", "*.htm", "*.xhtml", "*.php", "*.shtml", "*.css"]

# The charset a declaration names, in its three forms: charset=, encoding="..." and @charset "...".
DECLARATIONS = [
    re.compile(rb"(charset\s*=\s*[\"']?)[A-Za-z0-9_.:\-]+", re.IGNORECASE),
    re.compile(rb"(<\?xml[^>]*?encoding\s*=\s*[\"'])[^\"']*", re.IGNORECASE),
    re.compile(rb"(@charset\s*[\"'])[^\"']*", re.IGNORECASE),
]
BOMS = [b"\xef\xbb\xbf"]


# The declaration the converter adds to an HTML page that declared nothing, on a line of its own or not.
ADDED_META = re.compile(rb"[ \t]*<meta charset=\"\*\"(?: /)?>(?:\r?\n)?")


def normalized(data, drop_added_meta=False):
    for bom in BOMS:
        if data.startswith(bom):
            data = data[len(bom):]
    for pattern in DECLARATIONS:
        data = pattern.sub(rb"\1*", data)
    if drop_added_meta:
        data = ADDED_META.sub(b"", data, count=1)
    return data


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quietly stop when piped into head
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("workdir", nargs="?",
                        default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "quillforge-charsets-score"))
    parser.add_argument("--pages", type=int, default=600)
    parser.add_argument("--seed", type=int, default=20261218, help="another seed makes another site")
    parser.add_argument("--list", action="store_true", help="list every garbled page")
    args = parser.parse_args()

    src = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.environ.get("QF_BUILD_DIR", os.path.join(src, "build"))
    if not os.path.exists(os.path.join(build, "build.ninja")) and not os.path.exists(os.path.join(build, "Makefile")):
        subprocess.run(["cmake", "-S", src, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "quillforge-convert", "charsets_multilingual_corpus"],
                   check=True, stdout=subprocess.DEVNULL)
    binary = os.path.join(build, "bin")

    os.makedirs(args.workdir, mode=0o700, exist_ok=True)
    corpus = os.path.join(args.workdir, "corpus")
    stamp = os.path.join(args.workdir, "corpus.pages")
    wanted = f"{args.pages} {args.seed}"
    if not os.path.exists(stamp) or open(stamp).read().strip() != wanted:
        shutil.rmtree(corpus, ignore_errors=True)
        subprocess.run([os.path.join(binary, "charsets_multilingual_corpus"), corpus, str(args.pages), "-1",
                        str(args.seed)], check=True,
                       stdout=subprocess.DEVNULL)
        with open(stamp, "w") as f:
            f.write(f"{wanted}\n")

    site = os.path.join(args.workdir, "site")
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(os.path.join(corpus, "site"), site)
    report = os.path.join(args.workdir, "report.csv")
    command = [os.path.join(binary, "quillforge-convert"), "--from", "auto", "--recursive", "--report", report]
    for pattern in PAGE_TYPES:
        command += ["--include", pattern]
    run = subprocess.run(command + [site], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if run.returncode not in (0, 1):
        sys.exit(f"quillforge-convert exited with {run.returncode}: {run.stderr.decode(errors='replace')}")

    reported = {}
    with open(report, newline="") as f:
        for row in csv.DictReader(f):
            reported[os.path.relpath(row["path"], site)] = row

    with open(os.path.join(corpus, "truth.tsv"), newline="") as f:
        truth = list(csv.DictReader(f, delimiter="\t"))

    counts = collections.Counter()
    by_charset = collections.defaultdict(collections.Counter)
    reasons = collections.Counter()
    garbled = []
    for page in truth:
        rel = page["path"]
        original = open(os.path.join(corpus, "site", rel), "rb").read()
        expected = open(os.path.join(corpus, "truth", rel), "rb").read()
        now = open(os.path.join(site, rel), "rb").read()
        row = reported.get(rel, {})
        undeclared = b"<meta charset=" not in normalized(expected).lower()
        if normalized(now, undeclared) == normalized(expected):
            outcome = "right"
        elif now == original:
            allowed = page["may_leave_alone"] == "yes"
            outcome = "left (may)" if allowed else "left (should convert)"
            reason = row.get("note") or row.get("outcome") or "not listed"
            reasons[(outcome, re.sub(r"offset \d+", "offset N", reason))] += 1
        else:
            outcome = "garbled"
            garbled.append((rel, page["true_charset"], page["declaration"], page["declared"],
                            row.get("action", "?")))
        counts[outcome] += 1
        by_charset[page["true_charset"]][outcome] += 1

    total = len(truth)
    columns = ["right", "left (may)", "left (should convert)", "garbled"]
    print(f"{total} pages in {site}")
    for c in columns:
        print(f"  {c:<22} {counts[c]:5}  ({100.0 * counts[c] / total:5.1f} %)")
    print()
    print(f"  {'true charset':<14}" + "".join(f"{c:>23}" for c in columns))
    for charset in sorted(by_charset):
        print(f"  {charset:<14}" + "".join(f"{by_charset[charset][c]:>23}" for c in columns))
    print()
    print("Reasons given for pages left alone:")
    for (outcome, reason), n in sorted(reasons.items(), key=lambda item: -item[1]):
        print(f"  {n:5}  {outcome:<22} {reason}")
    if garbled:
        print()
        print("Garbled pages (path, true charset, declaration, declared label, converter's action):")
        for g in garbled if args.list else garbled[:20]:
            print("  " + "  ".join(g))
        if not args.list and len(garbled) > 20:
            print(f"  ... and {len(garbled) - 20} more (--list shows them all)")


if __name__ == "__main__":
    main()
