#!/usr/bin/python3
"""Compares the charset detectors a webmaster could reach for with `quillforge-convert --from auto`.

    bench/charsets_compare.sh [WORKDIR] [--pages N]

(the shell script installs uchardet, python3-chardet and python3-charset-normalizer when they are missing,
builds the generator and runs this with Debian's Python, which holds those modules.)

On the multilingual site of bench/charsets_score.py (generated once in WORKDIR/corpus, default
${TMPDIR:-/tmp}/quillforge-charsets-score), asks each detector for every page's charset: the uchardet
command, chardet.detect() and charset_normalizer.from_bytes().best(). A label is right when decoding the
page with it (as iconv or Python would, taking the label literally) gives the page's true text; wrong
when it gives other text, which is what converting with that label would write (a garbled page); none
when the detector gave no answer or one Python cannot decode with. The converter's own figures come from
charsets_score.py on the same site.
"""

import argparse
import codecs
import collections
import csv
import os
import subprocess
import sys

import chardet
import charset_normalizer

# Labels the detectors print that Python spells otherwise.
ALIASES = {
    "maccyrillic": "mac_cyrillic",
    "x-mac-cyrillic": "mac_cyrillic",
    "ibm866": "cp866",
    "ibm855": "cp855",
    "tis-620": "cp874",
    "euc-tw": None,
    "iso-2022-cn": None,
    "ascii": "ascii",
    "unknown": None,
}


def decoded(data, label):
    """The page's text read with `label`, or None when there is no such codec or the bytes do not fit."""
    if not label:
        return None
    name = ALIASES.get(label.lower(), label.lower())
    if name is None:
        return None
    try:
        codecs.lookup(name)
    except LookupError:
        return None
    try:
        text = data.decode(name)
    except (UnicodeDecodeError, LookupError):
        return ""
    return text.lstrip("\ufeff")


def uchardet_labels(paths):
    labels = {}
    # One process for many files: it prints "path: LABEL" per file.
    for start in range(0, len(paths), 200):
        chunk = paths[start:start + 200]
        out = subprocess.run(["uchardet"] + chunk, stdout=subprocess.PIPE, check=True).stdout.decode()
        lines = out.splitlines()
        if len(lines) != len(chunk):
            sys.exit("uchardet printed an unexpected number of lines")
        for path, line in zip(chunk, lines):
            label = line.rsplit(": ", 1)[-1].strip() if len(chunk) > 1 else line.strip()
            labels[path] = label
    return labels


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("workdir", nargs="?",
                        default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "quillforge-charsets-score"))
    parser.add_argument("--pages", type=int, default=600)
    parser.add_argument("--generator", required=True)
    args = parser.parse_args()

    corpus = os.path.join(args.workdir, "corpus")
    stamp = os.path.join(args.workdir, "corpus.pages")
    os.makedirs(args.workdir, mode=0o700, exist_ok=True)
    if not os.path.exists(stamp) or open(stamp).read().strip() != str(args.pages):
        subprocess.run(["rm", "-rf", corpus], check=True)
        subprocess.run([args.generator, corpus, str(args.pages)], check=True, stdout=subprocess.DEVNULL)
        with open(stamp, "w") as f:
            f.write(f"{args.pages}\n")

    with open(os.path.join(corpus, "truth.tsv"), newline="") as f:
        truth = list(csv.DictReader(f, delimiter="\t"))
    site = os.path.join(corpus, "site")
    paths = [os.path.join(site, page["path"]) for page in truth]
    ucd = uchardet_labels(paths)

    detectors = ["uchardet", "chardet", "charset-normalizer"]
    counts = {d: collections.Counter() for d in detectors}
    by_charset = {d: collections.defaultdict(collections.Counter) for d in detectors}
    for page, path in zip(truth, paths):
        data = open(path, "rb").read()
        expected = open(os.path.join(corpus, "truth", page["path"]), "rb").read().decode("utf-8")
        best = charset_normalizer.from_bytes(data).best()
        labels = {
            "uchardet": ucd[path],
            "chardet": chardet.detect(data)["encoding"],
            "charset-normalizer": best.encoding if best else None,
        }
        for d in detectors:
            text = decoded(data, labels[d])
            outcome = "none" if text is None else "right" if text == expected else "wrong"
            counts[d][outcome] += 1
            by_charset[d][page["true_charset"]][outcome] += 1

    total = len(truth)
    print(f"{total} pages in {site}: a label is right when decoding with it gives the page's text")
    print(f"  {'detector':<20}{'right':>8}{'wrong':>8}{'none':>8}")
    for d in detectors:
        print(f"  {d:<20}" + "".join(f"{counts[d][o]:>8}" for o in ("right", "wrong", "none")))
    print()
    print("Right labels per true charset:")
    charsets = sorted({page["true_charset"] for page in truth})
    print(f"  {'true charset':<14}{'pages':>7}" + "".join(f"{d:>20}" for d in detectors))
    for c in charsets:
        n = sum(1 for page in truth if page["true_charset"] == c)
        print(f"  {c:<14}{n:>7}" + "".join(f"{by_charset[d][c]['right']:>20}" for d in detectors))


if __name__ == "__main__":
    main()
