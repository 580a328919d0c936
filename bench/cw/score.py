#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Scores a CW decoder's text against the lines a recording was keyed from, as the paste box
# reads frames: a line, upper-cased with every KORVANTEL and every space removed, that begins
# with S1 is a frame; it is readable when the six characters after S1 are hexadecimal digits.
#
#   score.py SENT DECODED [--stream]
#
# SENT: the keyer's OUTPUT.txt (seconds, speed, text, tab-separated). DECODED: one decoded line
# per line, optionally after the seconds (korvantel-cw's output); with --stream, one run-on text
# (multimon-ng's), in which every S1 followed by six hexadecimal digits counts as a readable
# frame. Prints: frames-sent exact wrong-readable unreadable
import re
import sys
from collections import Counter

HEX = set("0123456789ABCDEF")


def normalise(line):
    return line.upper().replace("KORVANTEL", "").replace(" ", "")


def main():
    sent_path, decoded_path = sys.argv[1], sys.argv[2]
    stream = "--stream" in sys.argv[3:]
    sent = Counter()
    for line in open(sent_path, encoding="utf-8"):
        text = line.rstrip("\n").split("\t")[-1]
        n = normalise(text)
        if n.startswith("S1"):
            sent[n[2:8]] += 1
    readable, unreadable = Counter(), 0
    text = open(decoded_path, encoding="utf-8", errors="replace").read()
    if stream:
        for match in re.finditer(r"S1([0-9A-F]{6})", normalise(re.sub(r"\s+", " ", text))):
            readable[match.group(1)] += 1
    else:
        for line in text.splitlines():
            line = re.sub(r"^\s*[0-9.]+\s\s", "", line)
            n = normalise(line)
            if not n.startswith("S1"):
                continue
            if len(n) >= 8 and set(n[2:8]) <= HEX:
                readable[n[2:8]] += 1
            else:
                unreadable += 1
    exact = sum((sent & readable).values())
    wrong = sum((readable - sent).values())
    print(sum(sent.values()), exact, wrong, unreadable)


main()
