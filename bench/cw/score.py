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
# frame. Prints: frames-sent exact wrong-readable unreadable wrong-shown, the last the frames that
# show a byte (both its digits) other than the one keyed, readable or not: a decoded frame is
# taken for the keyed frame nearest it in time, within 3 s, or for none (a decoded line without
# its time is not counted there; with --stream, where there are no times and every frame counted
# is readable, the readable frames that are wrong).
import re
import sys
from collections import Counter

HEX = set("0123456789ABCDEF")


def normalise(line):
    return line.upper().replace("KORVANTEL", "").replace(" ", "")


def main():
    sent_path, decoded_path = sys.argv[1], sys.argv[2]
    stream = "--stream" in sys.argv[3:]
    sent, keyed = Counter(), []
    for line in open(sent_path, encoding="utf-8"):
        fields = line.rstrip("\n").split("\t")
        n = normalise(fields[-1])
        if n.startswith("S1"):
            sent[n[2:8]] += 1
            keyed.append((float(fields[0]), n[2:8]))
    readable, unreadable, wrong_shown = Counter(), 0, 0
    text = open(decoded_path, encoding="utf-8", errors="replace").read()
    if stream:
        for match in re.finditer(r"S1([0-9A-F]{6})", normalise(re.sub(r"\s+", " ", text))):
            readable[match.group(1)] += 1
    else:
        for line in text.splitlines():
            when = re.match(r"^\s*([0-9.]+)\s\s", line)
            line = line[when.end():] if when else line
            n = normalise(line)
            if not n.startswith("S1"):
                continue
            if len(n) >= 8 and set(n[2:8]) <= HEX:
                readable[n[2:8]] += 1
            else:
                unreadable += 1
            if when and shows_wrong_byte(n[2:8], keyed, float(when.group(1))):
                wrong_shown += 1
    exact = sum((sent & readable).values())
    wrong = sum((readable - sent).values())
    print(sum(sent.values()), exact, wrong, unreadable, wrong if stream else wrong_shown)


def shows_wrong_byte(digits, keyed, seconds):
    near = min(keyed, key=lambda k: abs(k[0] - seconds), default=None)
    truth = near[1] if near and abs(near[0] - seconds) <= 3.0 else None
    for i in range(0, 6, 2):
        byte = digits[i:i + 2]
        if len(byte) == 2 and set(byte) <= HEX and (truth is None or byte != truth[i:i + 2]):
            return True
    return False


main()
